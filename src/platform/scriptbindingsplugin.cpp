// The studio's script bindings as a static Qt Script extension plug-in, so that
// QScriptEngine::importExtension("qt.core") and a script's import("qt.widgets")
// find them exactly as they would find installed binding plug-ins.
#include "platform/scriptbindings.h"

#include <QScriptEngine>
#include <QScriptExtensionPlugin>
#include <QtPlugin>

#include <mutex>

class ScriptBindingsPlugin : public QScriptExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QScriptExtensionInterface")
public:
    QStringList keys() const override
    {
        // importExtension("qt.core") imports "qt" first, then "qt.core".
        return {QStringLiteral("qt"), QStringLiteral("qt.core"), QStringLiteral("qt.gui"),
                QStringLiteral("qt.widgets")};
    }

    void initialize(const QString &key, QScriptEngine *engine) override
    {
        QScriptValue global = engine->globalObject();
        if (key == QLatin1String("qt.core"))
            Platform::installCoreBindings(engine, global);
        else if (key == QLatin1String("qt.gui"))
            Platform::installGuiBindings(engine, global);
        else if (key == QLatin1String("qt.widgets"))
            Platform::installWidgetBindings(engine, global);
    }
};

// The library is linked statically into the studio and its tests, so the
// plug-in is exported as a static plug-in whatever the target's compile
// definitions say (moc decides that by QT_STATICPLUGIN at compile time).
#undef QT_MOC_EXPORT_PLUGIN
#define QT_MOC_EXPORT_PLUGIN(PLUGINCLASS, PLUGINCLASSNAME) \
    static QObject *qt_plugin_instance_##PLUGINCLASSNAME() Q_PLUGIN_INSTANCE(PLUGINCLASS) \
    static const char *qt_plugin_query_metadata_##PLUGINCLASSNAME() \
    { \
        return reinterpret_cast<const char *>(qt_pluginMetaData); \
    } \
    const QStaticPlugin kx_static_plugin_##PLUGINCLASSNAME() \
    { \
        QStaticPlugin plugin = {qt_plugin_instance_##PLUGINCLASSNAME, \
                                qt_plugin_query_metadata_##PLUGINCLASSNAME}; \
        return plugin; \
    }

#include "scriptbindingsplugin.moc"

namespace Platform {

void registerScriptBindings()
{
    static std::once_flag once;
    std::call_once(once, [] { qRegisterStaticPluginFunction(kx_static_plugin_ScriptBindingsPlugin()); });
}

} // namespace Platform
