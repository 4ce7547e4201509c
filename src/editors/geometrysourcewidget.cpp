#include "editors/geometrysourcewidget.h"

#include "platform/documentfolders.h"
#include "base/filedialogs.h"
#include "core/geometrysource.h"
#include "base/messagebox.h"
#include "editors/catalogueicon.h"
#include "editors/editorsresources.h"
#include "platform/desktop.h"
#include "scripting/geometryscriptlist.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>

namespace {

const char ScriptItemProperty[] = "scriptItem";

bool isScriptAction(const QAction *action)
{
    return action && action->property(ScriptItemProperty).isValid() && action->data().type() == QVariant::Int;
}

} // namespace

// The drop-down menu: the pictures of the script entries show as tool tips
// beside the menu, level with the entry, so that they hide none of the
// entries below it.
class GeometrySourceWidget::Menu : public QMenu
{
public:
    explicit Menu(QWidget *parent) : QMenu(parent) {}

protected:
    bool event(QEvent *e) override
    {
        QAction *action = activeAction();
        if (e->type() == QEvent::ToolTip && action && action->property(ScriptItemProperty).isValid()
            && !action->toolTip().isEmpty()) {
            showPicture(action);
            return true;
        }
        if (e->type() == QEvent::ToolTip)
            QToolTip::hideText();
        return QMenu::event(e);
    }

private:
    void showPicture(QAction *action)
    {
        const QRect entry(mapToGlobal(actionGeometry(action).topLeft()), actionGeometry(action).size());
        // The picture goes as soon as the mouse leaves the entry.
        QToolTip::showText(entry.topLeft(), action->toolTip(), this, actionGeometry(action));
        QWidget *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->inherits("QTipLabel"))
                tip = widget;
        if (!tip)
            return;
        // On the side of the menu where the screen has room for the picture.
        const QRect menu = frameGeometry();
        const QSize size = tip->frameGeometry().size();
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
        const int gap = 2;
        int x = menu.right() + 1 + gap;
        if (!screen.isEmpty() && x + size.width() > screen.right() + 1 && menu.left() - gap - size.width() >= screen.left())
            x = menu.left() - gap - size.width();
        int y = entry.top();
        if (!screen.isEmpty())
            y = qBound(screen.top(), y, screen.bottom() + 1 - size.height());
        tip->move(x, y);
    }
};

GeometrySourceWidget::GeometrySourceWidget(QWidget *parent)
    : QWidget(parent)
{
    initEditorsResources();
    m_menu = new Menu(this);
    m_actionImport = new QAction(QIcon(QStringLiteral(":/folder.png")), tr("Import geometry from DXF file..."), this);
    m_actionOpenFolder =
        new QAction(QIcon(QStringLiteral(":/folder.png")), tr("Open folder with geometry scripts"), this);
    m_actionClear = new QAction(QIcon(QStringLiteral(":/edit-clear.png")), tr("Clear"), this);
    m_button = new QToolButton(this);
    m_actionImport->setObjectName(QStringLiteral("actionImportDxf"));
    m_actionOpenFolder->setObjectName(QStringLiteral("actionOpenScriptsFolder"));
    m_actionClear->setObjectName(QStringLiteral("actionClearSource"));
    m_menu->setToolTipsVisible(true);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_button);

    m_button->setObjectName(QStringLiteral("buttonSource"));
    m_button->setPopupMode(QToolButton::MenuButtonPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button shows the whole name of the source: the editor column takes
    // the width it asks for.
    m_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_button->setMenu(m_menu);
    connect(m_button, &QToolButton::clicked, m_button, &QToolButton::showMenu);

    connect(m_actionImport, &QAction::triggered, this, &GeometrySourceWidget::importDxf);
    connect(m_actionOpenFolder, &QAction::triggered, this, &GeometrySourceWidget::openScriptsFolder);
    connect(m_actionClear, &QAction::triggered, this, &GeometrySourceWidget::clearSource);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button);

    updateButton();

    setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &GeometrySourceWidget::showButtonContextMenu);
    connect(m_menu, &QWidget::customContextMenuRequested, this, &GeometrySourceWidget::showMenuContextMenu);
}

GeometrySourceWidget::~GeometrySourceWidget() = default;

QMenu *GeometrySourceWidget::menu() const
{
    return m_menu;
}

void GeometrySourceWidget::setScripts(const GeometryScriptList &scripts)
{
    m_entries = scripts;
    m_folder = scripts.directory;
    updateMenu();
    updateButton();
}

QString GeometrySourceWidget::sideName() const
{
    const QStringList parts = QDir::toNativeSeparators(m_folder).split(QDir::separator(), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().toLower();
}

void GeometrySourceWidget::updateMenu()
{
    m_menu->removeAction(m_actionImport);
    m_menu->clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        const GeometryScriptInfo &entry = m_entries.at(i);
        if (isSeparatorName(entry)) {
            m_menu->addSeparator();
            continue;
        }
        QString text = entry.name;
        if (!entry.exists)
            text += tr(" (file does not exist)");
        QAction *action = m_menu->addAction(text);
        action->setProperty(ScriptItemProperty, true);
        action->setData(i);
        const QString picture = entry.picture(m_machineType);
        if (!picture.isEmpty() && QFile::exists(picture)) {
            action->setIcon(catalogueIcon(picture));
            action->setToolTip(QStringLiteral("<img src='%1' width='128' height='128'>").arg(picture));
        }
        action->setStatusTip(tr("Load the script '%1'").arg(action->text()));
        connect(action, &QAction::triggered, this, &GeometrySourceWidget::onScriptActionTriggered);
    }
    m_menu->addSeparator();
    m_actionImport->setText(tr("Import %1 geometry from DXF file...").arg(sideName()));
    m_menu->addAction(m_actionImport);
    m_menu->addSeparator();
    m_menu->addAction(m_actionClear);
}

void GeometrySourceWidget::updateButton()
{
    QAction *selected = nullptr;
    const QList<QAction *> actions = m_menu->actions();
    for (QAction *action : actions) {
        if (action->data().type() != QVariant::Int)
            continue;
        const int index = action->data().toInt();
        if (index < 0 || index >= m_entries.size())
            continue;
        const GeometryScriptInfo &entry = m_entries.at(index);
        action->setEnabled(entry.exists);
        action->setVisible(entry.isApplicable(m_machineType));
        // Projects saved on case-insensitive file systems may name a script
        // in other letter cases than the catalogue.
        const bool current = !m_source.isEmpty() && entry.script.compare(m_source, Qt::CaseInsensitive) == 0;
        action->setCheckable(current);
        action->setChecked(current);
        if (current)
            selected = action;
    }
    if (isDxfOrMatSource(m_source)) {
        m_button->setIcon(QIcon(QStringLiteral(":/file_format_dxf.png")));
        m_button->setText(m_source);
    } else if (selected) {
        m_button->setIcon(selected->icon());
        m_button->setText(selected->text());
    } else {
        m_button->setIcon(QIcon(QStringLiteral(":/empty-16.png")));
        m_button->setText(tr("Not selected"));
    }
    m_actionClear->setEnabled(!m_source.isEmpty());
}

QAction *GeometrySourceWidget::findScriptAction(const QString &source) const
{
    if (source.isEmpty())
        return nullptr;
    const QList<QAction *> actions = m_menu->actions();
    for (QAction *action : actions) {
        if (!isScriptAction(action))
            continue;
        const int index = action->data().toInt();
        if (index >= 0 && index < m_entries.size()
            && m_entries.at(index).script.compare(source, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

bool GeometrySourceWidget::keepsSource(const QString &source, Document::MachineType type) const
{
    if (source.isEmpty() || isDxfOrMatSource(source))
        return true;
    const QAction *action = findScriptAction(source);
    return action && m_entries.at(action->data().toInt()).isApplicable(type);
}

void GeometrySourceWidget::setSource(const QString &source)
{
    if (source.compare(m_source, Qt::CaseInsensitive) == 0)
        return;
    if (source.isEmpty()) {
        setToolTip(QString());
    } else if (isDxfOrMatSource(source)) {
        setToolTip(tr("Geometry loaded from %1").arg(source));
    } else {
        const QAction *action = findScriptAction(source);
        if (!action) {
            qCritical() << "File script" << source << "is not found at actions of script";
            return;
        }
        if (!m_entries.at(action->data().toInt()).isApplicable(m_machineType)) {
            qWarning() << "File script" << source << "is not applicability for machine type" << m_machineType;
            return;
        }
        setToolTip(action->toolTip());
    }
    m_source = source;
    Q_EMIT sourceChanged(source);
    updateButton();
}

void GeometrySourceWidget::setMachineType(Document::MachineType type)
{
    if (type == m_machineType)
        return;
    m_machineType = type;
    if (!keepsSource(m_source, type)) {
        m_source.clear();
        setToolTip(QString());
        Q_EMIT sourceChanged(m_source);
    }
    updateMenu();
    updateButton();
    if (const QAction *action = findScriptAction(m_source))
        setToolTip(action->toolTip());
}

void GeometrySourceWidget::onScriptActionTriggered()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const int index = action->data().toInt();
    if (index >= 0 && index < m_entries.size())
        setSource(m_entries.at(index).script);
}

void GeometrySourceWidget::clearSource()
{
    m_source.clear();
    setToolTip(QString());
    Q_EMIT sourceChanged(m_source);
    updateButton();
}

void GeometrySourceWidget::importDxf()
{
    const QString key = QStringLiteral("PathImportDXF");
    QString folder = rememberedFolder(key);
    if (folder.isEmpty())
        folder = suiteFolder(QStringLiteral("DXF"));
    QString fileName = FileDialogs::getOpenFileName(this, tr("Import %1 from DXF").arg(sideName()), folder,
                                                    tr("DXF file (*.dxf)"));
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".dxf");
    rememberFolder(key, QFileInfo(fileName).path());
    Q_EMIT importFromDxf(fileName);
}

void GeometrySourceWidget::openScriptsFolder()
{
    Platform::openFile(m_folder);
}

void GeometrySourceWidget::openScriptFile(const QString &script)
{
    const QString path = QDir::toNativeSeparators(m_folder + QDir::separator() + script);
    if (!Platform::openFile(path))
        showCritical(tr("Can't open file %1").arg(path), this);
}

void GeometrySourceWidget::showScriptContextMenu(const QString &text, const QString &script)
{
    QMenu menu;
    QAction *edit = menu.addAction(QIcon(QStringLiteral(":/script_edit.png")), tr("Edit script '%1'").arg(text));
    edit->setObjectName(QStringLiteral("actionEditScript"));
    connect(edit, &QAction::triggered, this, [this, script] { openScriptFile(script); });
    menu.addAction(m_actionOpenFolder);
    menu.exec(QCursor::pos());
}

void GeometrySourceWidget::showButtonContextMenu(const QPoint &pos)
{
    Q_UNUSED(pos)
    if (m_source.isEmpty() || isDxfOrMatSource(m_source))
        return;
    showScriptContextMenu(m_button->text(), m_source);
}

void GeometrySourceWidget::showMenuContextMenu(const QPoint &pos)
{
    const QAction *action = m_menu->actionAt(pos);
    if (!action || !action->isEnabled() || action->data().type() != QVariant::Int)
        return;
    const int index = action->data().toInt();
    if (index < 0 || index >= m_entries.size())
        return;
    showScriptContextMenu(action->text(), m_entries.at(index).script);
}
