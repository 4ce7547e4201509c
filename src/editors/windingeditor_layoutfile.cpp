// The winding panel's layout-coils file: the open dialog with its remembered
// folder, and the load that checks a file against the stator and puts its
// layout into the winding as one undoable step.
#include "editors/windingeditor.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "platform/documentfolders.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "winding/layoutcoilsfile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char FolderKey[] = "PathLayoutFile";

// The layout a file gives is the winding's already: the same coils in the same
// slots and paths.  With one or two layers the winding places the sides in
// their layers itself, so the file's layer numbers change nothing there.
bool sameLayout(const Winding::LayoutCoils &file, const Winding::LayoutCoils &winding, int numberLayers)
{
    if (numberLayers > 2)
        return Winding::layoutsEqual(file, winding);
    if (file.size() != winding.size())
        return false;
    for (int phase = 0; phase < file.size(); ++phase) {
        const Winding::CoilList &a = file.at(phase);
        const Winding::CoilList &b = winding.at(phase);
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (a.at(i).fromSlot != b.at(i).fromSlot || a.at(i).toSlot != b.at(i).toSlot || a.at(i).group != b.at(i).group)
                return false;
        }
    }
    return true;
}
} // namespace

void WindingEditor::openLayoutCoilsFile()
{
    QString folder = rememberedFolder(QLatin1String(FolderKey));
    if (folder.isEmpty())
        folder = LayoutCoilsFile::defaultFolder();
    QString fileName = FileDialogs::getOpenFileName(this, tr("Open layout coils"), folder,
                                                    tr("Layout coils file (*.txt)"));
    if (fileName.isEmpty())
        return;
    fileName = QDir::toNativeSeparators(fileName);
    // Remembered before reading, so that a failed load still starts there next time.
    rememberFolder(QLatin1String(FolderKey), QFileInfo(fileName).path());
    loadLayoutCoils(fileName);
}

bool WindingEditor::loadLayoutCoils(const QString &fileName)
{
    if (!m_document || !m_winding)
        return false;
    const int slotCount = m_document->statorNumberSlots();
    const int layers = m_winding->numberLayers();
    const LayoutCoilsFile::Result file = LayoutCoilsFile::read(fileName, slotCount, layers);

    QString message;
    switch (file.error) {
    case LayoutCoilsFile::Error::None:
        break;
    case LayoutCoilsFile::Error::CannotOpen:
        message = tr("<b>Cannot open winding layout file %1.</b>").arg(QDir::toNativeSeparators(fileName));
        break;
    case LayoutCoilsFile::Error::NotANumber:
        message = tr("<b>Line %1 of winding layout file must hold six whole numbers: coil, slot from, layer from, "
                     "slot to, layer to and parallel path.</b>")
                      .arg(file.line);
        break;
    case LayoutCoilsFile::Error::UnequalPhases:
        message = tr("<b>Number of coils per each phase must be equal.</b>");
        break;
    case LayoutCoilsFile::Error::SlotCount:
        message = tr("<b>Winding layout file is not consistent with stator: expected number of slots is %1.</b>")
                      .arg(slotCount);
        break;
    case LayoutCoilsFile::Error::LayerCount:
        message = tr("<b>Winding layout file is not consistent with stator: expected number of winding layers is %1.</b>")
                      .arg(layers);
        break;
    case LayoutCoilsFile::Error::SlotOutOfRange:
        message = tr("<b>Line %1 of winding layout file names slot %2: the stator has slots 1 to %3.</b>")
                      .arg(file.line)
                      .arg(file.value)
                      .arg(slotCount);
        break;
    case LayoutCoilsFile::Error::LayerOutOfRange:
        message = tr("<b>Line %1 of winding layout file names layer %2: the winding has layers 1 to %3.</b>")
                      .arg(file.line)
                      .arg(file.value)
                      .arg(layers);
        break;
    case LayoutCoilsFile::Error::GroupOutOfRange:
        message = tr("<b>Line %1 of winding layout file names parallel path %2: paths are numbered from 1.</b>")
                      .arg(file.line)
                      .arg(file.value);
        break;
    }
    if (!message.isEmpty()) {
        showCritical(message, this);
        return false;
    }

    auto *command = new UndoCommand(tr("Load layout coils from file %1").arg(QFileInfo(fileName).fileName()));
    // Each step takes its previous value when it first runs: undo restores the
    // layout, the mode and the paths in reverse order.
    if (file.maxGroup != m_winding->parallelPaths())
        new CommandSetPropertyObject(m_winding, "parallelPaths", file.maxGroup, command);
    // The automatic layout would lay its own coils out over the file's.
    const bool automatic = m_winding->modeLayoutCoils() == Winding::ModeLayoutCoils::Automatic;
    if (automatic)
        new CommandSetPropertyObject(m_winding, "modeLayoutCoils",
                                     QVariant::fromValue(Winding::ModeLayoutCoils::FromFile), command);
    if (automatic || !sameLayout(file.layout, m_winding->coilLayouts(), layers))
        new CommandSetPropertyObject(m_winding, "layoutCoils", QVariant::fromValue(file.layout), command);
    if (command->childCount() == 0) {
        delete command;
        return true;
    }
    return m_document->pushUndoCommand(command);
}
