/*
 * Checks the banner that covers a protected project: the blurred preview it shows, the message
 * laid over it and the text of that message. initTestCase writes a protected project to a
 * temporary folder and loads it into m_protected, which later tests share, so it has to succeed
 * first. Each test then builds its own window and banner; two show them and measure the result,
 * the last reads only the text.
 */
#include "app/protectedbanner.h"
#include "core/application.h"
#include "core/document.h"
#include "base/messagebox.h"

#include "../common/projectfiles.h"

#include <QGraphicsBlurEffect>
#include <QtTest>

class TestProtectedBanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void withoutPreviewShowsMessageOnly();
    void previewScaledAndMessageCentred();
    void outsideSlaveModeNoLink();

private:
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the folder it was loaded from is removed.
    Document m_protected;
};

void TestProtectedBanner::initTestCase()
{
    // Saving the protected project warns that it keeps no model: passed,
    // so that no box waits for a click under a real display.
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    });
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("secret.ksts"));
    QVERIFY(writeProtectedExample(path));
    QVERIFY(m_protected.load(path));
    QVERIFY(m_protected.isProtected());
    QVERIFY(!m_protected.previewImage().isNull());
}

void TestProtectedBanner::withoutPreviewShowsMessageOnly()
{
    Document document;
    QWidget window;
    window.resize(800, 500);
    // The window owns the banner and is destroyed before the document, so the banner never
    // outlives the document it was given.
    auto *banner = new ProtectedBanner(&document, &window);
    banner->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(banner->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(banner->messageLabel()->isVisible());
    QVERIFY(banner->messageLabel()->text().contains(QStringLiteral("File is protected from viewing")));
    QVERIFY(qobject_cast<QGraphicsBlurEffect *>(banner->graphicsEffect()));
    QCOMPARE(banner->messageLabel()->geometry().center(), window.rect().center());
}

void TestProtectedBanner::previewScaledAndMessageCentred()
{
    QWidget window;
    window.resize(900, 600);
    auto *banner = new ProtectedBanner(&m_protected, &window);
    banner->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel *message = banner->messageLabel();
    // The message is laid over the banner, out of reach of the blur.
    QCOMPARE(message->parentWidget(), &window);
    QVERIFY(message->maximumWidth() <= 700);
    QVERIFY(message->wordWrap());

    const QSize image = m_protected.previewImage().size();
    // A tall and a flat shape make different sides the limit: an image of proportion 1.5 would fit
    // as 400x267 in 400x700, but as 450x300 in 1200x300.
    for (const QSize &size : {QSize(900, 600), QSize(400, 700), QSize(1200, 300)}) {
        window.resize(size);
        banner->resize(size);
        QCoreApplication::processEvents();
        QVERIFY(!banner->pixmap(Qt::ReturnByValue).isNull());
        const QSize shown = banner->pixmap(Qt::ReturnByValue).size();
        // Kept in proportion and fitted to the banner on one side.
        QVERIFY(shown.width() <= size.width() && shown.height() <= size.height());
        QVERIFY(shown.width() == size.width() || shown.height() == size.height());
        QVERIFY(qAbs(double(shown.width()) / shown.height() - double(image.width()) / image.height()) < 0.02);
        // QRect::center() rounds to whole pixels: a message 301 wide in a window 400 wide cannot
        // be centred exactly, hence the tolerance of one.
        QVERIFY(qAbs(message->geometry().center().x() - window.rect().center().x()) <= 1);
        QVERIFY(qAbs(message->geometry().center().y() - window.rect().center().y()) <= 1);
        QVERIFY(message->width() <= 700);
    }
}

void TestProtectedBanner::outsideSlaveModeNoLink()
{
    QWidget window;
    // On the stack after its parent, so it is destroyed first and the window does not delete it
    // again.
    ProtectedBanner banner(&m_protected, &window);
    QVERIFY(!banner.messageLabel()->text().contains(QStringLiteral("<a ")));
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestProtectedBanner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_protectedbanner.moc"
