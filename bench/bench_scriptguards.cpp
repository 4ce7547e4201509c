// What stopping scripts where they spin costs: the bundled rotor and stator
// scripts' getGeometry and getMaterials per call as the document runs them
// (the engine's agent looking at the clock between statements, the built-in
// functions guarded), beside the same calls in the same engine with the agent
// taken off and the engine's own built-ins back in place; then a few common
// built-in calls in a script loop, both ways.  Best of five rounds each.
#include "benchsupport.h"

#include "core/document.h"
#include "platform/documentfolders.h"
#include "scripting/scriptenginemanager.h"

#include <QApplication>
#include <QDir>
#include <QScriptEngine>
#include <QScriptEngineAgent>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 5;
constexpr int kCallsPerRound = 20;

// Puts the engine's own built-in functions back where the guards wrapped
// them (a wrapper keeps the original in its data).
void unwrapBuiltins(QScriptEngine *engine)
{
    const QStringList holders{QStringLiteral("Array.prototype"), QStringLiteral("String.prototype"),
                              QStringLiteral("RegExp.prototype"), QStringLiteral("JSON")};
    for (const QString &holderName : holders) {
        QScriptValue holder = engine->evaluate(holderName);
        const QStringList names = engine->evaluate(QStringLiteral("Object.getOwnPropertyNames(%1)").arg(holderName))
                                      .toVariant()
                                      .toStringList();
        for (const QString &name : names) {
            const QScriptValue original = holder.property(name).data().property(QStringLiteral("original"));
            if (original.isFunction())
                holder.setProperty(name, original);
        }
    }
}

// Microseconds per getGeometry and getMaterials of one side, best round.
double perCall(Document &document, const QString &side)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kCallsPerRound; ++i) {
            document.getGeometry(side);
            document.getMaterials(side);
        }
        best = std::min(best, timer.nsecsElapsed() / 1e3 / kCallsPerRound);
    }
    return best;
}

double loopMicroseconds(QScriptEngine *engine, const QString &body)
{
    const QString program = QStringLiteral("(function () { var a = []; for (var i = 0; i < 100; ++i) a.push(i);"
                                           " var s = new Array(101).join('ab'); var r;"
                                           " for (var k = 0; k < 2000; ++k) { r = %1; } return r; })()")
                                .arg(body);
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        engine->evaluate(program);
        best = std::min(best, timer.nsecsElapsed() / 1e3 / 2000);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);

    std::printf("%-34s %14s %14s %7s\n", "script (getGeometry + getMaterials)", "guarded us", "unguarded us", "ratio");
    for (const QString &side : {QStringLiteral("rotor"), QStringLiteral("stator")}) {
        const QDir folder(side == QLatin1String("rotor") ? rotorScriptsDirectory() : statorScriptsDirectory());
        for (const QString &script : folder.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name)) {
            // The plain document's engine loses its agent and guards before
            // the script is loaded: its code is compiled without the hooks.
            Document guardedDocument;
            Document plainDocument;
            QScriptEngine *plainEngine = plainDocument.scriptEngineManager()->engine();
            QScriptEngineAgent *agent = plainEngine->agent();
            plainEngine->setAgent(nullptr);
            unwrapBuiltins(plainEngine);
            for (Document *document : {&guardedDocument, &plainDocument}) {
                if (side == QLatin1String("rotor"))
                    document->setRotorScript(script);
                else
                    document->setStatorScript(script);
            }
            const double guarded = perCall(guardedDocument, side);
            const double unguarded = perCall(plainDocument, side);
            plainEngine->setAgent(agent);
            std::printf("%-34s %14.1f %14.1f %7.2f\n", qPrintable(side + QLatin1Char('/') + script), guarded, unguarded,
                        guarded / unguarded);
        }
    }

    std::printf("\n%-34s %14s %14s %7s\n", "built-in call in a script loop", "guarded us", "unguarded us", "ratio");
    const QStringList calls{QStringLiteral("a.push(k)"),          QStringLiteral("a.join(',')"),
                            QStringLiteral("a.indexOf(99)"),      QStringLiteral("a.slice(10, 20)"),
                            QStringLiteral("a.concat([1, 2])"),   QStringLiteral("s.indexOf('ba', 50)"),
                            QStringLiteral("s.replace(/b/g, 'c')"), QStringLiteral("JSON.stringify([1, 2, 3])")};
    for (const QString &call : calls) {
        ScriptEngineManager guarded;
        ScriptEngineManager plain;
        QScriptEngine *engine = plain.engine();
        QScriptEngineAgent *agent = engine->agent();
        engine->setAgent(nullptr);
        unwrapBuiltins(engine);
        const double with = loopMicroseconds(guarded.engine(), call);
        const double without = loopMicroseconds(engine, call);
        engine->setAgent(agent);
        std::printf("%-34s %14.2f %14.2f %7.2f\n", qPrintable(call), with, without, with / without);
    }
    return 0;
}
