// The geometry source chooser: the catalogue menu with its pictures, missing
// files and machine types, choosing, refusing and dropping sources, imported
// sources, Clear, the DXF file choice and the script context menus.
#include "../common/logcapture.h"
#include "../common/trybounds.h"

#include "base/filedialogs.h"
#include "core/geometrysource.h"
#include "base/messagebox.h"
#include "editors/geometrysourcewidget.h"
#include "platform/desktop.h"
#include "scripting/geometryscriptlist.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QtTest>

namespace {

// Hidden entries are listed too, because actions() does not look at visibility; tests ask for that
// separately.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// The text must match exactly, including a suffix such as " (file does not exist)". The result is
// null when nothing matches, and most callers use it unchecked.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class TestGeometrySourceWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Filled once in initTestCase() and only read afterwards, so the order of the tests does not
    // matter to it.
    GeometryScriptList m_scripts;
    QString m_picture;

    GeometryScriptInfo entry(const QString &name, const QString &script, int applicability, bool exists,
                             const QString &picture = QString())
    {
        GeometryScriptInfo info(name);
        info.script = script;
        info.applicability = applicability;
        info.exists = exists;
        // Without a path the key is left out altogether, which is a different case from a path
        // that leads to no file.
        if (!picture.isEmpty())
            info.pictures.insert(QStringLiteral("picture"), picture);
        return info;
    }

    // A chooser of the test catalogue for an inner-rotor machine.
    void prepare(GeometrySourceWidget &chooser, Document::MachineType type = Document::MachineType::InnerRotor)
    {
        // The catalogue goes in first, so that setting the machine type has entries to show or
        // hide.
        chooser.setScripts(m_scripts);
        chooser.setMachineType(type);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
        QVERIFY(m_dir.isValid());
        m_scripts.directory = m_dir.filePath(QStringLiteral("scripts/stator"));
        QVERIFY(QDir().mkpath(m_scripts.directory));
        m_picture = m_scripts.directory + QStringLiteral("/inner.png");
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(m_picture));
        // Five entries, one for each case: a script with a picture, a separator, a script of the
        // other machine type, a picture path with no file behind it, and a missing script. The
        // exists flag is set by hand; no script file is written.
        m_scripts << entry(QStringLiteral("Inner slot"), QStringLiteral("inner.js"), GeometryScriptInfo::InnerRotorOnly,
                           true, m_picture)
                  << GeometryScriptInfo(QStringLiteral("separator"))
                  << entry(QStringLiteral("Outer slot"), QStringLiteral("outer.js"), GeometryScriptInfo::OuterRotorOnly, true)
                  << entry(QStringLiteral("Any slot"), QStringLiteral("any.js"), GeometryScriptInfo::AnyRotor, true,
                           m_scripts.directory + QStringLiteral("/no-such-picture.png"))
                  << entry(QStringLiteral("Lost slot"), QStringLiteral("lost.js"), GeometryScriptInfo::AnyRotor, false);
    }

    // Qt Test calls this after each test function and each data row, even when a check has
    // returned early. The handlers capture local variables of the test by reference, so one left
    // installed would use variables that are gone.
    void cleanup()
    {
        FileDialogs::setHandler(nullptr);
        setMessageBoxHandler(nullptr);
        Platform::setOpenHandler(nullptr);
    }

    void importedSourceTexts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("imported");
        QTest::newRow("DXF path in capitals") << "C:/drawings/Slot.DXF" << true;
        QTest::newRow("MAT name") << "project.Mat" << true;
        // Only the ending counts, with no dot required, so a plain word that happens to end in
        // "mat" is taken as imported.
        QTest::newRow("word ending in mat") << "format" << true;
        // The text is not trimmed first, so the trailing blank hides the extension.
        QTest::newRow("DXF path and a blank") << "slot.dxf " << false;
        QTest::newRow("script") << "parallel_slot.js" << false;
        QTest::newRow("empty") << "" << false;
    }

    void importedSourceTexts()
    {
        QFETCH(QString, source);
        QFETCH(bool, imported);
        QCOMPARE(isDxfOrMatSource(source), imported);
    }

    // The menu lists the catalogue in order, marks missing files, hides the
    // scripts of the other machine type, and ends with the import and Clear.
    void menuOfTheCatalogue()
    {
        GeometrySourceWidget chooser;
        QCOMPARE(chooser.button()->text(), QStringLiteral("Not selected"));
        prepare(chooser);
        QMenu *menu = chooser.menu();
        // Nine entries: five from the catalogue, then a separator, the import, another separator
        // and Clear. "Outer slot" is in the list although an inner-rotor machine hides it.
        QCOMPARE(actionTexts(menu), QStringList({QStringLiteral("Inner slot"), QStringLiteral("--"),
                                                 QStringLiteral("Outer slot"), QStringLiteral("Any slot"),
                                                 QStringLiteral("Lost slot (file does not exist)"),
                                                 QStringLiteral("--"),
                                                 QStringLiteral("Import stator geometry from DXF file..."),
                                                 QStringLiteral("--"), QStringLiteral("Clear")}));
        // The folder action belongs to the chooser but is offered in its context menu, not in this
        // one.
        QVERIFY(!menu->actions().contains(chooser.openFolderAction()));

        const QAction *inner = actionNamed(menu, QStringLiteral("Inner slot"));
        QVERIFY(inner->isVisible() && inner->isEnabled());
        QVERIFY(!inner->icon().isNull());
        // The tool tip scales the picture to 128 by 128, whatever its size in the file; the test
        // picture is 32 by 32.
        QCOMPARE(inner->toolTip(), QStringLiteral("<img src='%1' width='128' height='128'>").arg(m_picture));
        QCOMPARE(inner->statusTip(), QStringLiteral("Load the script 'Inner slot'"));
        QVERIFY(!actionNamed(menu, QStringLiteral("Outer slot"))->isVisible());
        const QAction *any = actionNamed(menu, QStringLiteral("Any slot"));
        // A picture file that is missing costs the entry its icon but not its use; only a missing
        // script disables an entry.
        QVERIFY(any->isVisible() && any->icon().isNull());
        QVERIFY(!actionNamed(menu, QStringLiteral("Lost slot (file does not exist)"))->isEnabled());
        QVERIFY(!chooser.clearAction()->isEnabled());
        QVERIFY(chooser.importAction()->isEnabled());

        // The menu pointer fetched earlier stays in use, so a new machine type has to show and
        // hide entries of this same menu.
        chooser.setMachineType(Document::MachineType::OuterRotor);
        QVERIFY(!actionNamed(menu, QStringLiteral("Inner slot"))->isVisible());
        QVERIFY(actionNamed(menu, QStringLiteral("Outer slot"))->isVisible());
    }

    void choosingAndClearing()
    {
        GeometrySourceWidget chooser;
        prepare(chooser);
        QSignalSpy changed(&chooser, &GeometrySourceWidget::sourceChanged);
        // trigger() acts as a click on the entry would, so the whole path from the menu to the
        // signal is covered.
        actionNamed(chooser.menu(), QStringLiteral("Inner slot"))->trigger();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("inner.js"));
        QCOMPARE(chooser.button()->text(), QStringLiteral("Inner slot"));
        QVERIFY(!chooser.button()->icon().isNull());
        QVERIFY(actionNamed(chooser.menu(), QStringLiteral("Inner slot"))->isChecked());
        QCOMPARE(chooser.toolTip(), actionNamed(chooser.menu(), QStringLiteral("Inner slot"))->toolTip());
        QVERIFY(chooser.clearAction()->isEnabled());

        chooser.clearAction()->trigger();
        QCOMPARE(changed.count(), 2);
        // Clearing is announced like any other choice, with an empty text as the source.
        QCOMPARE(changed.last().at(0).toString(), QString());
        QCOMPARE(chooser.source(), QString());
        QCOMPARE(chooser.button()->text(), QStringLiteral("Not selected"));
        QVERIFY(!chooser.clearAction()->isEnabled());
        QVERIFY(!actionNamed(chooser.menu(), QStringLiteral("Inner slot"))->isChecked());
    }

    void refusedSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("logged");
        // The wording is compared with the log as it stands, so a change to the message must be
        // made here as well.
        QTest::newRow("other machine type") << "outer.js"
                                            << "File script \"outer.js\" is not applicability for machine type";
        QTest::newRow("not in the catalogue") << "elsewhere.js"
                                              << "File script \"elsewhere.js\" is not found at actions of script";
    }

    // A refused source is logged and the previous choice stays shown.
    void refusedSources()
    {
        QFETCH(QString, source);
        QFETCH(QString, logged);
        GeometrySourceWidget chooser;
        prepare(chooser);
        // Any.js fits the machine, which gives the chooser a valid earlier choice to fall back on;
        // the spy comes after it and sees only the refused source.
        chooser.setSource(QStringLiteral("any.js"));
        QSignalSpy changed(&chooser, &GeometrySourceWidget::sourceChanged);
        LogCapture log;
        chooser.setSource(source);
        // Either level will do, since the two rows need not be logged with the same severity; on
        // failure the whole log is printed.
        QVERIFY2(log.contains(QtWarningMsg, logged) || log.contains(QtCriticalMsg, logged), qPrintable(log.all().join('\n')));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(chooser.source(), QStringLiteral("any.js"));
        QCOMPARE(chooser.button()->text(), QStringLiteral("Any slot"));
    }

    // Texts that differ only in letter case name the same source.
    void letterCase()
    {
        GeometrySourceWidget chooser;
        prepare(chooser);
        chooser.setSource(QStringLiteral("Any.JS"));
        QCOMPARE(chooser.button()->text(), QStringLiteral("Any slot"));
        // Created after the first choice, so it would catch a signal sent merely because the
        // letter case changed.
        QSignalSpy changed(&chooser, &GeometrySourceWidget::sourceChanged);
        chooser.setSource(QStringLiteral("any.js"));
        QCOMPARE(changed.count(), 0);
    }

    void machineTypeDropsItsScripts()
    {
        GeometrySourceWidget chooser;
        prepare(chooser);
        chooser.setSource(QStringLiteral("inner.js"));
        QSignalSpy changed(&chooser, &GeometrySourceWidget::sourceChanged);
        chooser.setMachineType(Document::MachineType::OuterRotor);
        // One signal with an empty source: a script that does not fit the new type is dropped, not
        // kept out of sight.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toString(), QString());
        QCOMPARE(chooser.button()->text(), QStringLiteral("Not selected"));

        chooser.setSource(QStringLiteral("any.js"));
        // Choosing any.js has emitted as well, and clearing the spy leaves only what the next
        // change of type sends.
        changed.clear();
        chooser.setMachineType(Document::MachineType::InnerRotor);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(chooser.source(), QStringLiteral("any.js"));
        // The answer follows the type passed in, not the one set: the chooser is at InnerRotor
        // here. An imported drawing fits either type, while inner.js does not fit an outer rotor.
        QVERIFY(chooser.keepsSource(QStringLiteral("slot.dxf"), Document::MachineType::OuterRotor));
        QVERIFY(!chooser.keepsSource(QStringLiteral("inner.js"), Document::MachineType::OuterRotor));
    }

    // An imported source shows its whole text; the chooser's context menu
    // offers nothing for it, while a script gets its edit entry.
    void importedSourceAndContextMenu()
    {
        GeometrySourceWidget chooser;
        prepare(chooser);
        // No such file is needed: the chooser recognises the source by its ending, capitals
        // included, and shows the text unchanged.
        const QString drawing = QStringLiteral("D:/motors/Stator slot.DXF");
        QSignalSpy changed(&chooser, &GeometrySourceWidget::sourceChanged);
        chooser.setSource(drawing);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(chooser.button()->text(), drawing);
        QCOMPARE(chooser.toolTip(), QStringLiteral("Geometry loaded from %1").arg(drawing));
        QVERIFY(chooser.clearAction()->isEnabled());

        QStringList popupTexts;
        // The context menu runs its own event loop while it is open, so the reading has to be
        // queued beforehand; the zero timer then fires inside that loop. Closing the popup ends
        // the loop and lets the test go on.
        auto capturePopup = [&popupTexts] {
            QTimer::singleShot(0, [&popupTexts] {
                if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    popupTexts = actionTexts(popup);
                    popup->close();
                }
            });
        };
        capturePopup();
        Q_EMIT chooser.customContextMenuRequested(QPoint(2, 2));
        // With no menu opened nothing has run the event loop yet. This lets the queued timer fire
        // now, find no popup and leave the list empty, instead of firing during the second half.
        QCoreApplication::processEvents();
        QVERIFY(popupTexts.isEmpty());

        chooser.setSource(QStringLiteral("any.js"));
        capturePopup();
        Q_EMIT chooser.customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(popupTexts, QStringList({QStringLiteral("Edit script 'Any slot'"),
                                          QStringLiteral("Open folder with geometry scripts")}));
    }

    // Editing a script opens its file; a file that cannot be opened is reported.
    void editingAScript()
    {
        GeometrySourceWidget chooser;
        prepare(chooser);
        chooser.setSource(QStringLiteral("any.js"));
        QStringList opened;
        // The handler reads this variable by reference at each call, so the test can switch
        // between a file that opens and one that does not.
        bool opens = false;
        // Stands in for the desktop, so no outside program starts and the requested path can be
        // checked.
        Platform::setOpenHandler([&](const QString &path) {
            opened << path;
            return opens;
        });
        QStringList boxes;
        // Answers each message box with Ok at once; a real one would wait for a click and block
        // the test.
        setMessageBoxHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            boxes << text;
            return QMessageBox::Ok;
        });
        auto editFromContextMenu = [&chooser] {
            QTimer::singleShot(0, [] {
                if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    // Looked up by object name before the popup closes, because the text of the
                    // entry contains the script's name.
                    QAction *edit = popup->findChild<QAction *>(QStringLiteral("actionEditScript"));
                    popup->close();
                    if (edit)
                        edit->trigger();
                }
            });
            Q_EMIT chooser.customContextMenuRequested(QPoint(2, 2));
        };
        // The path is expected with the platform's own separators, both when opened and in the
        // error text.
        const QString path = QDir::toNativeSeparators(m_scripts.directory + QStringLiteral("/any.js"));
        opens = true;
        editFromContextMenu();
        QCOMPARE(opened, QStringList{path});
        QVERIFY(boxes.isEmpty());
        // The second round repeats the same action with a failing open, and the message has to
        // name the file.
        opens = false;
        editFromContextMenu();
        QCOMPARE(boxes, QStringList{QStringLiteral("Can't open file %1").arg(path)});

        opened.clear();
        chooser.openFolderAction()->trigger();
        QCOMPARE(opened, QStringList{m_scripts.directory});
    }

    void pictureBesideTheMenu_data()
    {
        QTest::addColumn<bool>("atTheRightEdge");
        QTest::newRow("room on the right") << false;
        QTest::newRow("menu at the screen's right edge") << true;
    }

    // An entry's picture shows beside the menu, level with the entry, and
    // hides none of the entries.
    void pictureBesideTheMenu()
    {
        QFETCH(bool, atTheRightEdge);
        GeometrySourceWidget chooser;
        prepare(chooser);
        QMenu *menu = chooser.menu();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Leaves too little room on the right. With a screen ending at 1919 and a menu 200 wide, x
        // is 1919 - 200 - 4 = 1715, the menu ends at 1914, and the picture has to go to the left.
        const int x = atTheRightEdge ? screen.right() - menu->sizeHint().width() - 4 : screen.left() + 10;
        menu->popup(QPoint(x, screen.top() + 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction *inner = actionNamed(menu, QStringLiteral("Inner slot"));
        // The entry is made active first, as it would be under the pointer, before the tool tip is
        // asked for.
        menu->setActiveAction(inner);
        const QRect entry = menu->actionGeometry(inner);
        // Sending the help event directly avoids the hover delay and does not depend on where the
        // real pointer is.
        QHelpEvent help(QEvent::ToolTip, entry.center(), menu->mapToGlobal(entry.center()));
        QCoreApplication::sendEvent(menu, &help);
        QWidget *tip = nullptr;
        // The tool tip widget is a private class of Qt, so it is found by class name among the
        // visible top-level widgets. The macro repeats the search, and a null result means waiting
        // on; the assignment keeps the widget for the checks below.
        QTRY_VERIFY((tip = [] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->inherits("QTipLabel"))
                    return widget;
            return static_cast<QWidget *>(nullptr);
        }()));
        const QRect picture = tip->frameGeometry();
        QVERIFY2(!picture.intersects(menu->frameGeometry()),
                 qPrintable(QStringLiteral("picture at %1, %2, menu from %3 to %4")
                                .arg(picture.x()).arg(picture.y()).arg(menu->frameGeometry().left())
                                .arg(menu->frameGeometry().right())));
        // The tool tip is a top-level window, so its top is compared in screen coordinates.
        QCOMPARE(picture.top(), menu->mapToGlobal(entry.topLeft()).y());
        QVERIFY(screen.contains(picture));
        // One check for both rows: with room the picture starts to the right of the menu, at the
        // screen edge it must not.
        QCOMPARE(picture.left() > menu->frameGeometry().right(), !atTheRightEdge);
        menu->close();
        // A tool tip left open could be found by the search in the next row in place of that row's
        // own.
        QToolTip::hideText();
    }

    // The menu of the bundled rotor catalogue, for a look.
    void picture()
    {
        GeometrySourceWidget chooser;
        // Uses the real rotor catalogue instead of the test's own; nothing is compared beyond the
        // pictures being saved.
        chooser.setScripts(rotorScripts());
        chooser.setMachineType(Document::MachineType::InnerRotor);
        chooser.setSource(QStringLiteral("interior_v.js"));
        chooser.resize(240, 28);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // popup() returns at once, so the menu can be waited for and grabbed while it is open.
        chooser.menu()->popup(chooser.mapToGlobal(QPoint(0, chooser.height())));
        QVERIFY(QTest::qWaitForWindowExposed(chooser.menu()));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        QVERIFY(chooser.grab().save(folder + QStringLiteral("/geometrysource_button.png")));
        QVERIFY(chooser.menu()->grab().save(folder + QStringLiteral("/geometrysource_menu.png")));
        chooser.menu()->close();
    }

    void dxfFileChoice_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reported");
        QTest::newRow("typed without extension") << "/tmp/drawings/slot" << "/tmp/drawings/slot.dxf";
        // An extension already there is recognised in any letter case, so the name does not become
        // "slot.DXF.dxf".
        QTest::newRow("upper-case extension") << "/tmp/drawings/slot.DXF" << "/tmp/drawings/slot.DXF";
        // An empty text is what the file dialog hands back when the user gives up.
        QTest::newRow("cancelled") << "" << "";
    }

    // The chosen file is reported with ".dxf" and its folder remembered.
    void dxfFileChoice()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, reported);
        // Removes the folder remembered by an earlier row, so the dialog has to start from its
        // default folder.
        QSettings().remove(QStringLiteral("Settings/PathImportDXF"));
        GeometrySourceWidget chooser;
        prepare(chooser);
        QString caption;
        QString folder;
        // Replaces the real dialog, notes the title and folder it was given and returns the row's
        // answer.
        FileDialogs::setHandler([&](FileDialogs::Kind, const QString &title, const QString &dir, const QString &) {
            caption = title;
            folder = dir;
            return chosen;
        });
        QSignalSpy imports(&chooser, &GeometrySourceWidget::importFromDxf);
        chooser.importAction()->trigger();
        QCOMPARE(caption, QStringLiteral("Import stator from DXF"));
        // The default folder must not be empty, nor a "DXF" folder directly under the root, which
        // on Unix would be "/DXF".
        QVERIFY(!folder.isEmpty() && folder != QDir::rootPath() + QStringLiteral("DXF"));
        // A cancelled choice ends here: no import signal may have been sent.
        if (reported.isEmpty()) {
            QCOMPARE(imports.count(), 0);
            return;
        }
        QCOMPARE(imports.count(), 1);
        QCOMPARE(imports.last().at(0).toString(), reported);
        // The folder alone is stored, without the file name and without a trailing slash.
        QCOMPARE(QSettings().value(QStringLiteral("Settings/PathImportDXF")).toString(),
                 QStringLiteral("/tmp/drawings"));
    }
};

// The generated main() creates the application object before the test object, which the widgets in
// these tests depend on.
QTEST_MAIN(TestGeometrySourceWidget)
#include "tst_geometrysourcewidget.moc"
