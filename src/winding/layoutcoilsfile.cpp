#include "winding/layoutcoilsfile.h"

#include "platform/documentfolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace {

// One coil line as written: the 1-based numbers of the file and its line.
struct CoilLine
{
    int line = 0;
    int fromSlot = 0;
    int fromLayer = 0;
    int toSlot = 0;
    int toLayer = 0;
    int group = 0;
};

using Result = LayoutCoilsFile::Result;
using Error = LayoutCoilsFile::Error;

Result refused(Error error, int line = 0, int value = 0)
{
    Result result;
    result.error = error;
    result.line = line;
    result.value = value;
    return result;
}

// The six numbers of a coil line, decimal only (a leading zero is no octal
// prefix); false when the line holds fewer or one of them is not a whole
// number.  Fields after the sixth are not read.
bool parseCoilLine(const QString &text, int *numbers)
{
    const QStringList fields = text.split(QLatin1Char(' '));
    if (fields.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        numbers[i] = fields.at(i).toInt(&ok, 10);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

Result LayoutCoilsFile::read(const QString &fileName, int numberSlots, int numberLayers)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return refused(Error::CannotOpen);
    return read(&file, numberSlots, numberLayers);
}

Result LayoutCoilsFile::read(QIODevice *device, int numberSlots, int numberLayers)
{
    if (!device || !device->isReadable())
        return refused(Error::CannotOpen);

    // Phases: the coil lines up to a blank line are phase A, the next block
    // phase B, the third phase C; repeated blank lines, and blank lines before
    // the first coil, separate nothing.  Whatever follows the third block is
    // not read.
    QVector<CoilLine> phases[Winding::Count];
    QTextStream in(device);
    int phase = 0;
    int lineNumber = 0;
    bool previousBlank = true;
    while (phase < Winding::Count && !in.atEnd()) {
        const QString text = in.readLine().simplified();
        ++lineNumber;
        if (text.isEmpty()) {
            if (!previousBlank)
                ++phase;
            previousBlank = true;
            continue;
        }
        previousBlank = false;
        int n[6];
        if (!parseCoilLine(text, n))
            return refused(Error::NotANumber, lineNumber);
        phases[phase].append(CoilLine{lineNumber, n[1], n[2], n[3], n[4], n[5]});
    }

    const int count = phases[Winding::A].size();
    if (phases[Winding::B].size() != count || phases[Winding::C].size() != count)
        return refused(Error::UnequalPhases);

    int maxLayer = 0;
    int maxGroup = 0;
    for (const QVector<CoilLine> &lines : phases) {
        for (const CoilLine &c : lines) {
            maxLayer = std::max({maxLayer, c.fromLayer, c.toLayer});
            maxGroup = std::max(maxGroup, c.group);
        }
    }
    // A file without a single layer number of 1 or more names no layer the
    // winding has, whatever the slot count.
    if (maxLayer < 1)
        return refused(Error::LayerCount, 0, maxLayer);
    // Every coil has two sides: the sides of all phases fill the slots' layers
    // exactly once.
    if (qint64(count) * 6 != qint64(numberSlots) * maxLayer)
        return refused(Error::SlotCount);
    if (maxLayer != numberLayers)
        return refused(Error::LayerCount, 0, maxLayer);

    Result result;
    result.coilsPerPhase = count;
    result.maxLayer = maxLayer;
    result.maxGroup = maxGroup;
    result.layout = Winding::LayoutCoils(Winding::Count);
    for (int p = 0; p < Winding::Count; ++p) {
        for (const CoilLine &c : qAsConst(phases[p])) {
            for (int slot : {c.fromSlot, c.toSlot}) {
                if (slot < 1 || slot > numberSlots)
                    return refused(Error::SlotOutOfRange, c.line, slot);
            }
            for (int layer : {c.fromLayer, c.toLayer}) {
                if (layer < 1)
                    return refused(Error::LayerOutOfRange, c.line, layer);
            }
            if (c.group < 1)
                return refused(Error::GroupOutOfRange, c.line, c.group);
            result.layout[p].append(Winding::Coil(c.fromSlot - 1, c.fromLayer - 1, c.toSlot - 1, c.toLayer - 1, c.group));
        }
    }
    return result;
}

QString LayoutCoilsFile::defaultFolder()
{
    const QString root = suiteRootPath();
    if (root.isEmpty())
        return QDir::homePath();
    return root + QStringLiteral("/LayoutFiles");
}
