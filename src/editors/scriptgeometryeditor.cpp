#include "editors/scriptgeometryeditor.h"

#include "core/commandsetpropertyobject.h"
#include "core/geometrysource.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "views/formwrap.h"
#include "views/manualviewer.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScriptEngine>
#include <QSet>
#include <QToolButton>

namespace {
bool isBindable(const QWidget *widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}
} // namespace

ScriptGeometryEditor::ScriptGeometryEditor(QWidget *parent)
    : BaseGeometryEditor(parent)
{
    m_retired = new QWidget(this);
    m_retired->setObjectName(QStringLiteral("qt_retiredScriptForms"));
    m_retired->hide();
}

ScriptGeometryEditor::~ScriptGeometryEditor() = default;

void ScriptGeometryEditor::setupForm(QFrame *widgetSetting, QToolButton *buttonManual)
{
    m_widgetSetting = widgetSetting;
    m_buttonManual = buttonManual;
    connect(m_buttonManual, &QToolButton::clicked, this, &ScriptGeometryEditor::showUserGuide);
}

QList<QWidget *> ScriptGeometryEditor::boundWidgets() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : m_bound)
        if (widget)
            widgets << widget;
    return widgets;
}

void ScriptGeometryEditor::setDocument(Document *document)
{
    if (document == m_document)
        return;
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
        m_document = nullptr;
        clearSettings();
    }
    m_document = document;
    if (!document)
        return;
    connect(document, &Document::documentLoaded, this, &ScriptGeometryEditor::rebuildEditors);
    connectSide(document);
    connect(document, &Document::modifiedChanged, this, &ScriptGeometryEditor::updateEnabled);
    connect(document, &Document::modeChanged, this, &ScriptGeometryEditor::updateEnabled);
    connect(document, &Document::readonlyChanged, this, &ScriptGeometryEditor::updateEnabled);
    connect(document, &Document::dataMAChanged, this, &ScriptGeometryEditor::updateEnabled);
    connect(document, &Document::slaveChanged, this, &ScriptGeometryEditor::updateEnabled);
    rebuildEditors();
}

void ScriptGeometryEditor::clearSettings()
{
    m_bound.clear();
    // The layout is deleted with its items; the frame is left without one.
    BaseGeometryEditor::clearLayout(m_widgetSetting->layout());
    // Widgets the script made outside the layout go as well.  They leave the
    // frame at once, so that the new form is all the frame holds, and are
    // deleted once control is back in the event loop: one of them may be the
    // sender of the signal that is rebuilding the form.
    for (QWidget *widget : m_widgetSetting->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        widget->hide();
        widget->setParent(m_retired);
        widget->deleteLater();
    }
}

void ScriptGeometryEditor::rebuildEditors()
{
    clearSettings();
    if (!m_document)
        return;
    ScriptObject *object = scriptObject();
    if (!isScriptLoaded()) {
        // No form: the variables of no script are held back.
        if (object)
            object->setEditors(QSet<QString>());
        updateEnabled();
        return;
    }

    QScriptEngine *engine = m_document->scriptEngineManager()->engine();
    const QScriptValue global = engine->globalObject();
    const QScriptValue factory = global.property(QLatin1String(formFactoryName()));
    if (factory.isFunction()) {
        const QScriptValue frame = engine->newQObject(m_widgetSetting, QScriptEngine::QtOwnership,
                                                      QScriptEngine::ExcludeSuperClassMethods
                                                          | QScriptEngine::ExcludeSuperClassProperties
                                                          | QScriptEngine::ExcludeDeleteLater);
        m_document->scriptEngineManager()->call(factory, global, QScriptValueList{frame},
                                                QLatin1String(formFactoryName()));
        engine->clearExceptions();
    }

    QSet<QString> names;
    const int slot = metaObject()->indexOfSlot("widgetVariableChanged()");
    const QMetaMethod receiver = metaObject()->method(slot);
    for (QWidget *widget : m_widgetSetting->findChildren<QWidget *>()) {
        if (!isBindable(widget))
            continue;
        const QMetaProperty user = widget->metaObject()->userProperty();
        if (!user.isReadable() || !user.hasNotifySignal())
            continue;
        // One edited value is one step: what the user types is taken when the
        // editing ends, never digit by digit.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            spin->setKeyboardTracking(false);
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            connect(line, &QLineEdit::editingFinished, this, &ScriptGeometryEditor::widgetVariableChanged);
        else
            connect(widget, user.notifySignal(), this, receiver);
        m_bound << widget;
        if (names.contains(widget->objectName()))
            qCritical() << "Has duplicate editor for" << widget->objectName();
        else
            names.insert(widget->objectName());
    }
    if (object)
        object->setEditors(names);

    if (!m_widgetSetting->layout())
        new QGridLayout(m_widgetSetting);
    m_widgetSetting->layout()->setContentsMargins(6, 0, 6, 6);
    if (m_widgetSetting->findChildren<QWidget *>().isEmpty())
        m_widgetSetting->layout()->addWidget(new QLabel(tr("Nothing to change"), m_widgetSetting));
    // The script's captions go above their fields in a narrow column.
    FormWrap::wrapAll(m_widgetSetting);

    // Scrolling the editors' tool box must never change a value.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);

    updateEnabled();
}

void ScriptGeometryEditor::updateEditor(const QString &name, const QVariant &value)
{
    const QList<QWidget *> widgets = m_widgetSetting->findChildren<QWidget *>(name);
    if (widgets.isEmpty()) {
        reportMissingEditor(name);
        return;
    }
    if (widgets.size() > 1)
        reportMultipleEditors(name);
    QWidget *widget = widgets.first();
    const QMetaProperty user = widget->metaObject()->userProperty();
    if (user.isReadable()) {
        // What the widget makes of the value (a spin box rounds it to its
        // decimals) is shown, never sent back as an edit of its own.
        m_showingVariable = true;
        widget->setProperty(user.name(), value);
        m_showingVariable = false;
    }
    updateScriptUI();
    updateEnabled();
}

void ScriptGeometryEditor::callScriptFormUpdate(const char *formObjectName)
{
    if (!m_document || !isScriptLoaded())
        return;
    QScriptEngine *engine = m_document->scriptEngineManager()->engine();
    const QScriptValue form = engine->globalObject().property(QLatin1String(formObjectName));
    if (!form.isObject())
        return;
    const QScriptValue update = form.property(QStringLiteral("updateUI"));
    if (!update.isFunction())
        return;
    m_document->scriptEngineManager()->call(update, form, QScriptValueList(),
                                            QLatin1String(formObjectName) + QStringLiteral(".updateUI"));
    engine->clearExceptions();
}

void ScriptGeometryEditor::updateEnabled()
{
    Document *doc = m_document;
    const bool editable = doc && !doc->isGeneratingMotorGeometry() && doc->editLockReason().isEmpty()
                          && doc->mode() == editableMode();
    for (QWidget *widget : m_widgetSetting->findChildren<QWidget *>()) {
        if (qobject_cast<QGroupBox *>(widget))
            continue;
        if (widget->metaObject()->userProperty().isReadable())
            widget->setEnabled(editable);
    }
    // The script's form keeps the states that depend on other values.
    if (editable)
        updateScriptUI();
    m_buttonManual->setEnabled(doc && isScriptLoaded() && !isDxfOrMatSource(scriptName()));
}

void ScriptGeometryEditor::widgetVariableChanged()
{
    auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget)
        return;
    const QString name = widget->objectName();
    if (name.isEmpty()) {
        qCritical() << widget->metaObject()->className() << "name is empty";
        return;
    }
    const QMetaProperty user = widget->metaObject()->userProperty();
    if (!user.isReadable()) {
        qCritical() << "userProp is not valid";
        return;
    }
    reportEdit(name);
    if (m_showingVariable || !m_document || m_document->isUndoInProgress())
        return;
    ScriptObject *object = scriptObject();
    if (!object)
        return;
    const QByteArray property = name.toLatin1();
    const QVariant value = user.read(widget);
    const QVariant previous = object->property(property.constData());
    if (value == previous)
        return;
    // A refused edit leaves the field showing the value the parameter keeps.
    if (!m_document->pushUndoCommand(new CommandSetPropertyObject(object, property, value, previous, nullptr)))
        updateEditor(name, object->property(property.constData()));
}

void ScriptGeometryEditor::showUserGuide()
{
    if (!m_document)
        return;
    const GeometryScriptInfo entry = catalogue().find(scriptName());
    const QString path = entry.manual(m_document->machineType());
    ManualViewer *viewer = BaseGeometryEditor::showManualViewer();
    viewer->setWindowTitle(tr("User guide for '%1'").arg(entry.name));
    viewer->openImage(path);
}
