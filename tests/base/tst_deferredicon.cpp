// Icons read from their files when first drawn, not when made.
#include "base/deferredicon.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class TestDeferredIcon : public QObject
{
    Q_OBJECT

private slots:
    // The picture is read when the icon is first drawn: a file written after
    // the icon was made is the one shown.
    void readsWhenFirstDrawn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("mark.png"));
        const QIcon icon = deferredIcon(path);
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(QColor(200, 30, 40));
        QVERIFY(picture.save(path));

        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(QSize(16, 16)), QSize(16, 16));
        const QImage drawn = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(drawn.size(), QSize(16, 16));
        QCOMPARE(QColor(drawn.pixel(8, 8)), QColor(200, 30, 40));

        // A copy keeps what was read.
        QFile::remove(path);
        const QIcon copy = icon;
        QCOMPARE(QColor(copy.pixmap(QSize(16, 16)).toImage().pixel(8, 8)), QColor(200, 30, 40));
    }

    // Menus and buttons ask an icon's size as they lay out: answered as the
    // read icon answers, from the picture's header, without reading the
    // picture (the one drawn later is the file's content then).
    void sizedWithoutReading_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("asked");
        QTest::newRow("same") << QSize(16, 16) << QSize(16, 16);
        QTest::newRow("larger picture") << QSize(64, 64) << QSize(16, 16);
        QTest::newRow("smaller picture") << QSize(16, 16) << QSize(24, 24);
        QTest::newRow("wide picture") << QSize(40, 20) << QSize(16, 16);
    }
    void sizedWithoutReading()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, asked);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("mark.png"));
        QImage image(picture, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 40));
        QVERIFY(image.save(path));

        const QIcon icon = deferredIcon(path);
        const QSize expected = QIcon(path).actualSize(asked);
        QCOMPARE(icon.actualSize(asked), expected);
        // Asked again, as every layout asks: the header is not read again.
        QVERIFY(QFile::remove(path));
        QCOMPARE(icon.actualSize(asked), expected);

        image.fill(QColor(20, 130, 40));
        QVERIFY(image.save(path));
        const QImage drawn = icon.pixmap(asked).toImage();
        QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(20, 130, 40));
    }

    // A file that is not there, or gives no picture, gives an icon that
    // draws nothing and no picture.
    void missingOrDamagedFileIsNull_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("written");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a picture") << QByteArray("\x89PNG broken") << true;
    }
    void missingOrDamagedFileIsNull()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mark.png"));
        if (written) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QIcon icon = deferredIcon(path);
        QVERIFY(icon.pixmap(QSize(16, 16)).isNull());
        QImage target(16, 16, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        icon.paint(&painter, QRect(0, 0, 16, 16));
        painter.end();
        QCOMPARE(QColor(target.pixel(8, 8)), QColor(Qt::white));
    }
};

QTEST_MAIN(TestDeferredIcon)
#include "tst_deferredicon.moc"
