/*
 * Checks that a script's parameter object and the dynamic properties of a ScriptObject stay equal
 * whichever side changes. The cases bind a small object with a number, a text and a function,
 * change one side, then read the other and count the two change signals. Binding comes first in
 * most cases, since it creates the mirrored properties; the last case also covers an object that
 * is unbound or not yet bound. The engine is shared by the cases, while the ScriptObject is local
 * to each.
 */
#include "scripting/scriptobject.h"

#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

// The two-way mirror between a script's parameter object and dynamic properties.
class TestScriptObject : public QObject
{
    Q_OBJECT

private:
    QScriptEngine engine;
    // Evaluating the declaration again replaces the global "rotor", so a value changed by one case
    // does not leak into the next.
    QScriptValue bind(ScriptObject &object)
    {
        engine.evaluate(QStringLiteral("var rotor = { Hm: 3, kind: 'Flat', getGeometry: function () { return []; } };"));
        const QScriptValue value = engine.globalObject().property(QStringLiteral("rotor"));
        object.setJsObject(value);
        return value;
    }

private Q_SLOTS:
    void bindingMirrorsPlainValuesOnly()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        QCOMPARE(object.property("Hm").toDouble(), 3.0);
        QCOMPARE(object.property("kind").toString(), QStringLiteral("Flat"));
        QVERIFY(!object.property("getGeometry").isValid());
        // The script still calls its method through the wrapper.
        QVERIFY(engine.evaluate(QStringLiteral("rotor.getGeometry().length === 0")).toBool());
        // A QVariantMap sorts its keys, so "Hm" comes before "kind" regardless of the order in the
        // script.
        QCOMPARE(object.properties().keys(), (QStringList{QStringLiteral("Hm"), QStringLiteral("kind")}));
    }

    void nativeChangeReachesScriptOnce()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        QSignalSpy native(&object, &ScriptObject::variableChanged);
        QSignalSpy script(&object, &ScriptObject::scriptVariableChanged);
        object.setProperty("Hm", 4.5);
        QCOMPARE(engine.evaluate(QStringLiteral("rotor.Hm")).toNumber(), 4.5);
        QCOMPARE(native.count(), 1);
        QCOMPARE(script.count(), 0);
        // The third argument of the signal carries the value before the change, here the 3 from
        // the script.
        QCOMPARE(native.at(0).at(2).toDouble(), 3.0);
        object.setProperty("Hm", 4.5); // equal value: nothing
        QCOMPARE(native.count(), 1);
    }

    void scriptChangeReachesNativeOnce()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        QSignalSpy native(&object, &ScriptObject::variableChanged);
        QSignalSpy script(&object, &ScriptObject::scriptVariableChanged);
        engine.evaluate(QStringLiteral("rotor.Hm = 7"));
        QCOMPARE(object.property("Hm").toDouble(), 7.0);
        QCOMPARE(script.count(), 1);
        QCOMPARE(native.count(), 0);
    }

    void blockedSignalsStillMirror()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        QSignalSpy native(&object, &ScriptObject::variableChanged);
        // Blocking silences the signal only; the value still has to arrive in the script, so the
        // mirror must not depend on that signal.
        object.blockSignals(true);
        object.setProperty("Hm", 9.0);
        object.blockSignals(false);
        QCOMPARE(engine.evaluate(QStringLiteral("rotor.Hm")).toNumber(), 9.0);
        QCOMPARE(native.count(), 0);
    }

    void setPropertiesIgnoresUnknownNames()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        // "getGeometry" does exist in the script, but as a function it is not mirrored, so it is
        // ignored like an unknown name. Only Hm changes, and the count stays at 2.
        object.setProperties({{QStringLiteral("Hm"), 5.0}, {QStringLiteral("unknown"), 1.0},
                              {QStringLiteral("getGeometry"), 1.0}});
        QCOMPARE(object.property("Hm").toDouble(), 5.0);
        QVERIFY(!object.property("unknown").isValid());
        QCOMPARE(object.properties().size(), 2);
    }

    void refusedChangeLeavesBothSidesEqual()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        // Once editors are set, a parameter outside the set refuses changes. Only "kind" is
        // listed, so the 8 for Hm is dropped and both sides keep 3.
        object.setEditors({QStringLiteral("kind")});
        QSignalSpy native(&object, &ScriptObject::variableChanged);
        object.setProperty("Hm", 8.0);
        QCOMPARE(native.count(), 0);
        QCOMPARE(object.property("Hm").toDouble(), 3.0);
        QCOMPARE(engine.evaluate(QStringLiteral("rotor.Hm")).toNumber(), 3.0);
        QCOMPARE(object.properties().value(QStringLiteral("Hm")).toDouble(), 3.0);
    }

    void unboundObjectKeepsLastValues()
    {
        ScriptObject object(QStringLiteral("rotor"));
        bind(object);
        object.setProperty("Hm", 6.0);
        // A failed load unbinds: the last values stay for saving.
        object.setJsObject(QScriptValue());
        QCOMPARE(object.properties().value(QStringLiteral("Hm")).toDouble(), 6.0);
        // A project whose script is missing keeps what it read, too.
        ScriptObject fresh(QStringLiteral("stator"));
        // While no script is bound there are no names to check against, so Sds is accepted; the
        // bound object above refused "unknown".
        fresh.setProperties({{QStringLiteral("Sds"), 21.0}});
        QCOMPARE(fresh.properties().value(QStringLiteral("Sds")).toDouble(), 21.0);
        // Binding a script replaces the kept values by the script's.
        bind(fresh);
        QVERIFY(!fresh.properties().contains(QStringLiteral("Sds")));
    }
};

QTEST_MAIN(TestScriptObject)
#include "tst_scriptobject.moc"
