/*
 * Builds the parameter form of the listed geometry scripts, one fresh document per script, and
 * checks that form and parameters agree. Editors are found by object name and joined to the script
 * object through their USER property, so an edit travels from widget to dynamic property to the
 * object inside the engine. Rotor and stator share one routine steered by a flag; a separate case
 * covers a text choice that disables another field. A script has to be loaded before its form is
 * built, because the factory function is looked up among the engine's globals.
 */
#include "core/document.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMetaProperty>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

// Carries one editor's USER property to its parameter, as a script editor does.
class EditorBinding : public QObject
{
    Q_OBJECT
public:
    // The widget becomes the parent, so the binding is deleted with its editor. The script object
    // is not owned and has to outlive any further edit.
    EditorBinding(QWidget *widget, ScriptObject *object, const QMetaProperty &user)
        : QObject(widget), m_widget(widget), m_object(object), m_user(user)
    {
    }

public Q_SLOTS:
    // The editor's object name doubles as the property name. The value is read back from the
    // widget instead of taken from the signal, so a notify signal with any arguments will do.
    void forward() { m_object->setProperty(m_widget->objectName().toLatin1().constData(), m_user.read(m_widget)); }

private:
    QWidget *m_widget;
    ScriptObject *m_object;
    QMetaProperty m_user;
};

// The parameter forms that the bundled scripts build with the Qt bindings:
// every parameter gets an editor whose USER property edits it.
class TestScriptForms : public QObject
{
    Q_OBJECT

private:
    // Binds each child widget named after a parameter through its USER
    // property and notify signal.
    static QHash<QString, QWidget *> bindEditors(QWidget *panel, ScriptObject *object)
    {
        QHash<QString, QWidget *> editors;
        const QList<QWidget *> children = panel->findChildren<QWidget *>();
        for (QWidget *child : children) {
            const QString name = child->objectName();
            // Qt gives its own inner widgets names such as "qt_spinbox_lineedit"; without this
            // test they would count as parameters.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            const QMetaProperty user = child->metaObject()->userProperty();
            if (!user.isValid() || !user.hasNotifySignal())
                continue;
            editors.insert(name, child);
            auto *binding = new EditorBinding(child, object, user);
            // The signal is known only at run time as a QMetaMethod, and that form of connect
            // needs the slot as one too. The slot is found by its text signature, so renaming
            // forward() means changing this string.
            QObject::connect(child, user.notifySignal(), binding,
                             binding->metaObject()->method(binding->metaObject()->indexOfSlot("forward()")));
        }
        return editors;
    }

    void checkSide(bool rotor)
    {
        const GeometryScriptList &list = rotor ? rotorScripts() : statorScripts();
        for (const GeometryScriptInfo &entry : list) {
            if (isSeparatorName(entry))
                continue;
            // A new document per script keeps the globals of one script from satisfying the checks
            // of the next. It is declared before the panel, so the panel and its bindings are
            // destroyed first.
            Document document;
            QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
            if (rotor)
                document.setRotorScript(entry.script);
            else
                document.setStatorScript(entry.script);
            ScriptObject *object = rotor ? document.rotorScriptObject() : document.statorScriptObject();
            QVERIFY2(rotor ? document.isRotorScriptLoaded() : document.isStatorScriptLoaded(), qPrintable(entry.script));

            QWidget panel;
            QScriptEngine *engine = document.scriptEngineManager()->engine();
            // The panel lives on the stack, so QtOwnership keeps the engine from deleting it.
            const QScriptValue wrapped = engine->newQObject(&panel, QScriptEngine::QtOwnership,
                                                            QScriptEngine::ExcludeSuperClassContents
                                                                | QScriptEngine::ExcludeDeleteLater);
            QScriptValue factory = engine->globalObject().property(rotor ? "createRotorUI" : "createStatorUI");
            QVERIFY(factory.isFunction());
            factory.call(engine->globalObject(), QScriptValueList{wrapped});
            QVERIFY2(!engine->hasUncaughtException(), qPrintable(engine->uncaughtException().toString()));
            QVERIFY2(errors.isEmpty(), qPrintable(entry.script));

            const QHash<QString, QWidget *> editors = bindEditors(&panel, object);
            const QVariantMap parameters = object->properties();

            QVERIFY(!parameters.isEmpty());
            // The check runs one way: a parameter without an editor fails, while an additional
            // named editor is allowed.
            for (const QString &name : parameters.keys())
                QVERIFY2(editors.contains(name), qPrintable(entry.script + ": " + name));
            object->setEditors(QSet<QString>(editors.keyBegin(), editors.keyEnd()));

            // Editing a number reaches the parameter and the script.
            for (QWidget *widget : editors) {
                if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) {
                    const QString name = spin->objectName();
                    QCOMPARE(spin->value(), object->property(name.toLatin1()).toDouble());
                    // The comparisons below use spin->value() and not this sum, because a spin box
                    // rounds to its decimals and clamps to its range.
                    const double value = spin->value() + spin->singleStep();
                    spin->setValue(value);
                    QCOMPARE(object->property(name.toLatin1()).toDouble(), spin->value());
                    const QString read = QStringLiteral("%1.%2").arg(rotor ? "rotor" : "stator", name);
                    QCOMPARE(engine->evaluate(read).toNumber(), spin->value());
                    // One number per script is enough. QHash has no fixed order, so which spin box
                    // is tried can differ between runs.
                    break;
                }
            }
            QScriptValue ui = engine->globalObject().property(rotor ? "rotorUI" : "statorUI");
            QVERIFY(ui.isObject());
            // The object is passed as "this", so updateUI can reach its own members.
            ui.property("updateUI").call(ui);
            QVERIFY(!engine->hasUncaughtException());
        }
    }

private Q_SLOTS:
    void statorForms() { checkSide(false); }
    void rotorForms() { checkSide(true); }

    void choiceEditsText()
    {
        Document document;
        document.setStatorScript(QStringLiteral("parallel_tooth.js"));
        QWidget panel;
        QScriptEngine *engine = document.scriptEngineManager()->engine();
        engine->globalObject().property("createStatorUI").call(engine->globalObject(), QScriptValueList{engine->newQObject(&panel)});
        auto *combo = panel.findChild<QComboBox *>(QStringLiteral("bottomCornerType"));
        QVERIFY(combo);
        // The binding has to exist before the text changes, or the notify signal would reach
        // nobody and the parameter would keep its old value.
        bindEditors(&panel, document.statorScriptObject());
        combo->setCurrentText(QStringLiteral("Round"));
        QCOMPARE(document.statorScriptObject()->property("bottomCornerType").toString(), QStringLiteral("Round"));
        QCOMPARE(engine->evaluate("stator.bottomCornerType").toString(), QStringLiteral("Round"));
        engine->evaluate("statorUI.updateUI()");
        QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("Rcs"))->isEnabled());
    }
};

QTEST_MAIN(TestScriptForms)
#include "tst_scriptforms.moc"
