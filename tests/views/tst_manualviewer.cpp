// The user-guide window: pictures scaled to fit, upright, their errors in the
// window, guide pages written as HTML, and the window's place kept across runs.
#include "base/buildpaths.h"
#include "views/manualviewer.h"
#include "../common/trybounds.h"

#include <QImageWriter>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size,
                     QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A red left half tells the picture's orientation.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = dir.filePath(name);
    QImageWriter writer(path);
    writer.setTransformation(transformation);
    if (!writer.write(image))
        return QString();
    return path;
}

QSize shownSize(const ManualViewer &viewer)
{
    const QPixmap *pixmap = viewer.imageLabel()->pixmap();
    return pixmap ? pixmap->size() : QSize();
}
} // namespace

class TestManualViewer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
        QSettings().remove(QStringLiteral("ManualViewer"));
        QVERIFY(m_dir.isValid());
    }

    void form()
    {
        ManualViewer viewer;
        QCOMPARE(viewer.windowTitle(), QStringLiteral("ManualViewer"));
        QCOMPARE(viewer.size(), QSize(458, 335));
        QVERIFY(viewer.testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(viewer.imageLabel()->text().isEmpty());
        QVERIFY(viewer.image().isNull());
    }

    void scaledToFit_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("larger than the window") << QSize(2000, 1000);
        QTest::newRow("smaller than the window") << QSize(60, 90);
    }

    // The whole picture fills the label as far as its aspect ratio allows, and
    // follows every resize.
    void scaledToFit()
    {
        QFETCH(QSize, pictureSize);
        const QString path = writePicture(m_dir, QStringLiteral("guide.png"), pictureSize);
        QVERIFY(!path.isEmpty());
        ManualViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.openImage(path);
        QCOMPARE(viewer.image().size(), pictureSize);
        for (const QSize &window : {QSize(458, 335), QSize(700, 300), QSize(300, 600)}) {
            viewer.resize(window);
            QTRY_COMPARE(viewer.size(), window);
            const QSize label = viewer.imageLabel()->size();
            const QSize expected = pictureSize.scaled(label, Qt::KeepAspectRatio);
            QCOMPARE(shownSize(viewer), expected);
            QVERIFY(expected.width() == label.width() || expected.height() == label.height());
        }
    }

    void orientationApplied()
    {
        const QString path = writePicture(m_dir, QStringLiteral("turned.jpg"), QSize(80, 40),
                                          QImageIOHandler::TransformationRotate90);
        QVERIFY(!path.isEmpty());
        ManualViewer viewer;
        viewer.openImage(path);
        QCOMPARE(viewer.image().size(), QSize(40, 80));
        // The red half, on the left when written, is on top once turned.
        QCOMPARE(QColor(viewer.image().pixel(20, 10)).red() > 200, true);
        QCOMPARE(QColor(viewer.image().pixel(20, 70)).green() > 200, true);
    }

    void failures()
    {
        ManualViewer viewer;
        viewer.show();
        const QString good = writePicture(m_dir, QStringLiteral("good.png"), QSize(50, 50));
        viewer.openImage(good);
        QVERIFY(!viewer.image().isNull());

        const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
        viewer.openImage(missing);
        QVERIFY(viewer.image().isNull());
        QVERIFY(!viewer.imageLabel()->pixmap() || viewer.imageLabel()->pixmap()->isNull());
        QVERIFY(viewer.imageLabel()->text().startsWith(QStringLiteral("Cannot load %1: ").arg(QDir::toNativeSeparators(missing))));
        QVERIFY(viewer.imageLabel()->text().size() > QStringLiteral("Cannot load %1: ").arg(missing).size());

        QFile broken(m_dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        viewer.openImage(broken.fileName());
        QVERIFY(viewer.imageLabel()->text().startsWith(QStringLiteral("Cannot load")));

        viewer.openImage(QString());
        QCOMPARE(viewer.imageLabel()->text(), QStringLiteral("User guide file not specified"));
        // The message stays when the window is resized.
        viewer.resize(500, 400);
        QCOMPARE(viewer.imageLabel()->text(), QStringLiteral("User guide file not specified"));
    }

    // The bundled guides are pages with a picture and a table of parameters.
    void htmlGuide()
    {
        const QString path = buildAssetsDirectory() + QStringLiteral("/scripts/rotor/manual/spoke.html");
        QVERIFY(QFileInfo::exists(path));
        ManualViewer viewer;
        viewer.show();
        viewer.openImage(path);
        QVERIFY(!viewer.image().isNull());
        QCOMPARE(viewer.image().width(), 640);
        // The page's picture was found beside it: more than text and white.
        QSet<QRgb> colours;
        for (int y = 0; y < viewer.image().height(); y += 3)
            for (int x = 0; x < viewer.image().width(); x += 3)
                colours.insert(viewer.image().pixel(x, y));
        QVERIFY(colours.size() > 20);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        QVERIFY(viewer.grab().save(dir + QStringLiteral("/manualviewer_spoke.png")));
    }

    // A guide page opens with its text at its own size, or nearly: the window
    // is as wide as the page where the screen allows, and a page longer than
    // the window scrolls down instead of shrinking to its height.
    void guidePageReadsAtItsOwnSize()
    {
        QSettings().remove(QStringLiteral("ManualViewer"));
        const QString path = buildAssetsDirectory() + QStringLiteral("/scripts/rotor/manual/spoke.html");
        ManualViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.openImage(path);
        QVERIFY(!viewer.image().isNull());
        const QRect available = viewer.screen()->availableGeometry();
        QVERIFY(available.contains(viewer.frameGeometry()));
        QTRY_VERIFY2(shownSize(viewer).width() >= viewer.image().width() * 9 / 10,
                     qPrintable(QStringLiteral("%1 px of a %2 px page").arg(shownSize(viewer).width()).arg(viewer.image().width())));
        // Shrunk it is not: the page's height keeps the width's ratio.
        const QSize shown = shownSize(viewer);
        QVERIFY(qAbs(shown.height() - viewer.image().height() * shown.width() / viewer.image().width()) <= 1);
        viewer.resize(viewer.width(), 240);
        QTRY_VERIFY(shownSize(viewer).width() >= viewer.image().width() * 9 / 10);
        auto *bar = viewer.findChild<QScrollArea *>()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
        QVERIFY(viewer.imageLabel()->width() >= shownSize(viewer).width());
    }

    // Without a stored place the first guide opens large enough to read: a
    // tall page fills most of the screen's height, inside the screen.
    void firstGuideOpensReadable()
    {
        QSettings().remove(QStringLiteral("ManualViewer"));
        const QString path = writePicture(m_dir, QStringLiteral("tall.png"), QSize(1200, 1800));
        ManualViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.openImage(path);
        const QRect available = viewer.screen()->availableGeometry();
        QVERIFY(available.contains(viewer.geometry()));
        QTRY_VERIFY2(shownSize(viewer).height() >= available.height() * 3 / 4,
                     qPrintable(QStringLiteral("%1 px high on %2 px").arg(shownSize(viewer).height()).arg(available.height())));
        // A small picture is shown at least at its own size.
        ManualViewer small;
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        small.openImage(writePicture(m_dir, QStringLiteral("small.png"), QSize(400, 300)));
        QTRY_VERIFY(shownSize(small).width() >= 400);
    }

    // Closing stores the window's place; the next window comes back there.
    void geometryKept()
    {
        auto *first = new ManualViewer;
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        first->resize(610, 420);
        QTRY_COMPARE(first->size(), QSize(610, 420));
        QPointer<ManualViewer> guard(first);
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QSettings settings;
        QVERIFY(!settings.value(QStringLiteral("ManualViewer/geometry")).toByteArray().isEmpty());
        QVERIFY(settings.contains(QStringLiteral("ManualViewer/state")));

        ManualViewer second;
        QCOMPARE(second.size(), QSize(610, 420));
        QSettings().remove(QStringLiteral("ManualViewer"));
    }
};

QTEST_MAIN(TestManualViewer)
#include "tst_manualviewer.moc"
