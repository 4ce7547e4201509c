// The pictures of the script catalogue: read and decoded when first drawn,
// not when a chooser (every document's editor has two) fills its menu, and
// one icon per file for all choosers.
#include "editors/catalogueicon.h"
#include "editors/geometrysourcewidget.h"
#include "scripting/geometryscriptlist.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool writePicture(const QString &path, const QColor &color)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

QColor drawnColor(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.isNull() ? QColor() : image.pixelColor(8, 8);
}

QAction *scriptAction(const GeometrySourceWidget &chooser, const QString &text)
{
    for (QAction *action : chooser.menu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
} // namespace

class TestCatalogueIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodedWhenDrawnAndShared()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        GeometryScriptList scripts;
        scripts.directory = dir.filePath(QStringLiteral("stator"));
        QVERIFY(QDir().mkpath(scripts.directory));
        const QString picture = scripts.directory + QStringLiteral("/slot.png");
        QVERIFY(writePicture(picture, Qt::red));
        GeometryScriptInfo info(QStringLiteral("Slot"));
        info.script = QStringLiteral("slot.js");
        info.applicability = GeometryScriptInfo::AnyRotor;
        info.exists = true;
        info.pictures.insert(QStringLiteral("picture"), picture);
        scripts << info;

        GeometrySourceWidget stator;
        stator.setScripts(scripts);
        GeometrySourceWidget rotor;
        rotor.setScripts(scripts);
        QAction *first = scriptAction(stator, QStringLiteral("Slot"));
        QAction *second = scriptAction(rotor, QStringLiteral("Slot"));
        QVERIFY(first && second);
        QVERIFY(!first->icon().isNull());
        // One icon for both choosers.
        QCOMPARE(first->icon().cacheKey(), second->icon().cacheKey());

        // Nothing was read yet: the picture drawn is the file as it is now.
        QVERIFY(writePicture(picture, Qt::blue));
        QCOMPARE(drawnColor(first->icon()), QColor(Qt::blue));
        // Once decoded it stays, for every chooser.
        QVERIFY(writePicture(picture, Qt::green));
        QCOMPARE(drawnColor(second->icon()), QColor(Qt::blue));
        QCOMPARE(drawnColor(catalogueIcon(picture)), QColor(Qt::blue));
    }

    void missingOrDamagedPictureDrawsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString damaged = dir.filePath(QStringLiteral("damaged.png"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        for (const QString &path : {damaged, dir.filePath(QStringLiteral("missing.png"))}) {
            const QIcon icon = catalogueIcon(path);
            QVERIFY(icon.pixmap(16, 16).isNull());
            QVERIFY(icon.actualSize(QSize(16, 16)).isEmpty());
        }
    }
};

QTEST_MAIN(TestCatalogueIcon)
#include "tst_catalogueicon.moc"
