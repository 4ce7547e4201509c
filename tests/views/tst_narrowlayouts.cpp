// Forms, switches and the cursor read-out in a narrow column: captions go
// above their fields, switch captions break into lines and the read-out takes
// two lines, so everything stays whole; wide again, they go back.
#include "views/buttontextwrap.h"
#include "views/cursorposwidget.h"
#include "views/formwrap.h"
#include "views/nosidescroll.h"

#include "../common/layoutcheck.h"
#include "../common/trybounds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

class TestNarrowLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formStacksCaptionsWhenNarrow();
    void formTakesInFieldsAddedWhileStacked();
    void captionsKeepOneLineWhileThereIsRoom();
    void formsOfOneEditorStackTogether();
    void switchBreaksItsCaption();
    void cursorReadOutTakesTwoLines();
};

namespace {

// A caption, its field and its unit: the row of a dimensions editor.
struct Form {
    QWidget widget;
    QGridLayout *grid = new QGridLayout(&widget);
    QLabel *caption = new QLabel(QStringLiteral("Lamination stack length:"));
    QLineEdit *field = new QLineEdit(QStringLiteral("100"));
    QLabel *unit = new QLabel(QStringLiteral("mm"));
    Form()
    {
        field->setMinimumWidth(120);
        grid->addWidget(caption, 0, 0);
        grid->addWidget(field, 0, 1);
        grid->addWidget(unit, 0, 2);
    }
};

} // namespace

void TestNarrowLayouts::formStacksCaptionsWhenNarrow()
{
    Form form;
    const int sideBySide = form.widget.minimumSizeHint().width();
    new FormWrap(form.grid);
    form.widget.resize(sideBySide + 40, 200);
    form.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.widget));
    QTRY_COMPARE(form.caption->geometry().center().y(), form.field->geometry().center().y());
    // The form asks for less than its captions beside the fields need.
    QVERIFY2(form.widget.minimumWidth() < sideBySide, qPrintable(QString::number(form.widget.minimumWidth())));

    form.widget.resize(form.widget.minimumWidth(), 200);
    QTRY_VERIFY(form.caption->geometry().bottom() < form.field->geometry().top());
    QVERIFY(form.caption->width() >= form.caption->sizeHint().width());
    QVERIFY(form.field->geometry().right() < form.unit->geometry().left());
    QVERIFY(form.unit->geometry().right() < form.widget.width());

    form.widget.resize(sideBySide + 40, 200);
    QTRY_COMPARE(form.caption->geometry().center().y(), form.field->geometry().center().y());
    QVERIFY(form.caption->geometry().right() < form.field->geometry().left());
}

// A script's form is filled in after its wrap exists.
void TestNarrowLayouts::formTakesInFieldsAddedWhileStacked()
{
    Form form;
    new FormWrap(form.grid);
    form.widget.resize(form.widget.minimumWidth(), 300);
    form.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.widget));
    QTRY_VERIFY(form.caption->geometry().bottom() < form.field->geometry().top());

    auto *caption = new QLabel(QStringLiteral("Number of magnet segments:"));
    auto *field = new QLineEdit(QStringLiteral("1"));
    form.grid->addWidget(caption, 1, 0);
    form.grid->addWidget(field, 1, 1);
    QTRY_VERIFY(caption->geometry().bottom() < field->geometry().top());
    QVERIFY(form.field->geometry().bottom() < caption->geometry().top());
    QVERIFY(form.widget.minimumWidth() >= caption->sizeHint().width());
}

// A caption that may wrap stays on one line beside its field as long as the
// form has the room, and wraps before the form stacks.
void TestNarrowLayouts::captionsKeepOneLineWhileThereIsRoom()
{
    Form form;
    form.caption->setWordWrap(true);
    new FormWrap(form.grid);
    const int oneLine = form.caption->fontMetrics().horizontalAdvance(form.caption->text());
    const int lineHeight = form.caption->heightForWidth(oneLine + 10);
    form.widget.resize(oneLine + 120 + 60 + 80, 200);
    form.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.widget));
    QTRY_COMPARE(form.caption->heightForWidth(form.caption->width()), lineHeight);
    QCOMPARE(form.caption->geometry().center().y(), form.field->geometry().center().y());

    // Narrower: the caption breaks into lines beside its field.
    form.widget.resize(oneLine + 60, 200);
    QTRY_VERIFY(form.caption->heightForWidth(form.caption->width()) > lineHeight);
    QVERIFY(form.caption->geometry().right() < form.field->geometry().left());

    // In an editor that scrolls, with a caption and an "Auto" switch in one
    // cell: the editor asks for their width on one line, also once its form
    // grew after it was first asked (a scroll area keeps its first hint).
    QWidget editor;
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    (new QVBoxLayout(&editor))->addWidget(area);
    auto *contents = new QWidget;
    auto *grid = new QGridLayout(contents);
    auto *caption = new QLabel(QStringLiteral("Coil span:"));
    caption->setWordWrap(true);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(caption);
    captionRow->addWidget(new QCheckBox(QStringLiteral("/ Auto")));
    grid->addLayout(captionRow, 0, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("5")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Number of turns:")), 1, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("12")), 1, 1);
    area->setWidget(contents);
    FormWrap::wrapAll(&editor);
    NoSideScroll::guardAll(&editor);
    editor.sizeHint();
    caption->setText(QStringLiteral("End winding axial overhang:"));
    QCoreApplication::sendPostedEvents();
    const int captionLine = layoutcheck::oneLineHeight(caption);
    editor.resize(NoSideScroll::widthHint(&editor), 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_COMPARE(caption->heightForWidth(caption->width()), captionLine);
}

// The forms of one editor, the script's form made inside it included, put
// their captions the same way: above the fields as soon as one form must.
void TestNarrowLayouts::formsOfOneEditorStackTogether()
{
    QWidget editor;
    auto *column = new QVBoxLayout(&editor);
    auto *dimensions = new QWidget;
    auto *grid = new QGridLayout(dimensions);
    auto *caption = new QLabel(QStringLiteral("Inner diameter:"));
    auto *field = new QLineEdit(QStringLiteral("126"));
    grid->addWidget(caption, 0, 0);
    grid->addWidget(field, 0, 1);
    column->addWidget(dimensions);
    auto *script = new QWidget;
    column->addWidget(script);
    // The script's panel is wrapped once before the editor is, and its form
    // is made anew after.
    FormWrap::wrapAll(script);
    FormWrap::wrapAll(&editor);
    // The script's form needs more room side by side.
    auto *scriptGrid = new QGridLayout(script);
    auto *scriptCaption = new QLabel(QStringLiteral("Outer diameter"));
    auto *scriptField = new QLineEdit(QStringLiteral("200"));
    scriptField->setMinimumWidth(200);
    scriptGrid->addWidget(scriptCaption, 0, 0);
    scriptGrid->addWidget(scriptField, 0, 1);
    FormWrap::wrapAll(script);

    editor.resize(280, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_VERIFY(scriptCaption->geometry().bottom() < scriptField->geometry().top());
    QTRY_VERIFY(caption->geometry().bottom() < field->geometry().top());

    editor.resize(500, 300);
    QTRY_COMPARE(scriptCaption->geometry().center().y(), scriptField->geometry().center().y());
    QTRY_COMPARE(caption->geometry().center().y(), field->geometry().center().y());
}

void TestNarrowLayouts::switchBreaksItsCaption()
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    const QString text = QStringLiteral("Show material assignment points");
    auto *box = new QCheckBox(text);
    layout->addWidget(box);
    const int oneLine = box->sizeHint().width();
    new ButtonTextWrap(box);
    panel.resize(oneLine / 2 + 30, 100);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY(box->text().contains(QLatin1Char('\n')));
    QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
    QCOMPARE(box->text().split(QLatin1Char('\n')).join(QLatin1Char(' ')), text);

    panel.resize(oneLine + 40, 100);
    QTRY_COMPARE(box->text(), text);
}

void TestNarrowLayouts::cursorReadOutTakesTwoLines()
{
    CursorPosWidget readOut;
    readOut.setPosition(QPointF(-123.456, 98.765), 3);
    const QSize oneLine = readOut.sizeHint();
    readOut.fitWidth(oneLine.width() - 1);
    QVERIFY(readOut.sizeHint().width() < oneLine.width());
    QVERIFY(readOut.sizeHint().height() > oneLine.height());
    readOut.resize(readOut.sizeHint());
    readOut.show();
    QVERIFY(QTest::qWaitForWindowExposed(&readOut));
    for (QLabel *value : readOut.findChildren<QLabel *>())
        QVERIFY2(value->width() >= value->sizeHint().width(), qPrintable(value->text()));
    readOut.fitWidth(oneLine.width());
    QCOMPARE(readOut.sizeHint(), oneLine);
}

QTEST_MAIN(TestNarrowLayouts)
#include "tst_narrowlayouts.moc"
