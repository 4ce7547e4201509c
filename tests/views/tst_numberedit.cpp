// Locale-free number fields and the slot-count spin box.
#include "base/localefreenumber.h"
#include "views/numberedit.h"
#include "views/numberslotspinbox.h"

#include <QtTest>

namespace {
// Replaces the whole text as a user would: select, Delete, then one key event per character. The
// edit therefore passes through an empty text and each partial text, so its handling of unfinished
// input runs too.
void typeText(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Delivers the event synchronously, so the widget's focus-out handling is done when this returns.
// No window has to be shown or active for it.
void focusOut(QWidget *widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}
} // namespace

// QtTest runs the slots in the order declared and fills a test's table from the slot of the same
// name ending in _data. The widgets here are never shown; keys and focus events are sent to them
// directly.
class TestNumberEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The default locale is shared by the whole process, so it is put back after each test and
    // each data row. Otherwise a German or French row would change what later tests run under.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void localeFreeParsing_data();
    void localeFreeParsing();
    void editReadsBothSeparators_data();
    void editReadsBothSeparators();
    void returnWithoutChangeEmitsNothing();
    void shownText_data();
    void shownText();
    void highlightFollowsTheText();
    void ignoredValueIsRevertedOnFocusOut();
    void acceptedValueAndDisplayText();
    void slotCountRounding_data();
    void slotCountRounding();
    void slotCountTypedAndLeft();
    void slotCountTypedAndReturn();
};

void TestNumberEdit::localeFreeParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "3,25" << 3.25;
    QTest::newRow("point") << "3.25" << 3.25;
    QTest::newRow("negative exponent comma") << "-1,5e3" << -1500.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // A text with both separators is not guessed at: it gives 0, the same as letters or an empty
    // text.
    QTest::newRow("thousands and decimal") << "1,234.5" << 0.0;
    QTest::newRow("integer") << "42" << 42.0;
}

void TestNumberEdit::localeFreeParsing()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // German and French write a decimal comma, C and English a point. Each text must give the same
    // number under all four.
    for (const char *locale : {"C", "de_DE", "en_US", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        QCOMPARE(localeFreeToDouble(text), value);
    }
}

void TestNumberEdit::editReadsBothSeparators_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("English") << "en_US";
    QTest::newRow("French") << "fr_FR";
}

void TestNumberEdit::editReadsBothSeparators()
{
    QFETCH(QString, locale);
    // Set before the edit is made, because a widget without a parent takes the default locale when
    // it is constructed.
    QLocale::setDefault(QLocale(locale));
    NumberEdit edit;
    edit.setValue(2.5);
    QSignalSpy spy(&edit, &NumberEdit::valueEditingFinished);

    // The same value with the other separator: nothing to report, text tidied.
    typeText(&edit, QStringLiteral("2,5"));
    // The comma stays as typed until Return; only then does the text change to a point.
    QCOMPARE(edit.text(), QStringLiteral("2,5"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(edit.text(), QStringLiteral("2.5"));
    QVERIFY(!edit.isHighlighted());

    typeText(&edit, QStringLiteral("2,6"));
    // value() already follows the typed text, before Return reports it.
    QCOMPARE(edit.value(), 2.6);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toDouble(), 2.6);

    typeText(&edit, QStringLiteral("1.5"));
    QTest::keyClick(&edit, Qt::Key_Return);
    // Nobody set 2.6 back into the edit, yet the next new value is still reported, once.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().first().toDouble(), 1.5);
}

void TestNumberEdit::returnWithoutChangeEmitsNothing()
{
    NumberEdit edit;
    edit.setValue(7);
    // Attached after setValue, so the count covers the Return alone.
    QSignalSpy spy(&edit, &NumberEdit::valueEditingFinished);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);
}

// The expected texts have up to six significant digits, without trailing zeros: 123.456789 becomes
// 123.457, and 0.00001 goes over to an exponent.
void TestNumberEdit::shownText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 0.00001 << "1e-05";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("six digits") << 123.456789 << "123.457";
}

void TestNumberEdit::shownText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // With a German default, a text formatted by locale would read "0,1" and fail the row for a
    // tenth.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    NumberEdit edit;
    edit.setValue(value);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.acceptedText(), text);
}

void TestNumberEdit::highlightFollowsTheText()
{
    NumberEdit edit;
    edit.setValue(3);
    QVERIFY(!edit.isHighlighted());
    // Typed without selecting first: the cursor stands at the end after setValue, so 3 becomes 31.
    QTest::keyClicks(&edit, QStringLiteral("1"));
    QCOMPARE(edit.text(), QStringLiteral("31"));
    QVERIFY(edit.isHighlighted());
    QCOMPARE(edit.styleSheet(), QStringLiteral("background-color: rgb(255, 252, 207);"));
    // Back at "3", which matches the accepted value, the highlight goes without a Return or a new
    // setValue.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.isHighlighted());
}

void TestNumberEdit::ignoredValueIsRevertedOnFocusOut()
{
    NumberEdit edit;
    edit.setValue(10);
    QSignalSpy spy(&edit, &NumberEdit::valueEditingFinished);
    typeText(&edit, QStringLiteral("12,5"));
    QVERIFY(edit.isHighlighted());
    focusOut(&edit);
    // The edit reported the value; its owner did not take it, so the edit shows
    // the model's value again.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toDouble(), 12.5);
    QCOMPARE(edit.text(), QStringLiteral("10"));
    QVERIFY(!edit.isHighlighted());

    // An owner that takes the value sets it back into the edit.
    connect(&edit, &NumberEdit::valueEditingFinished, &edit, &NumberEdit::setValue);
    typeText(&edit, QStringLiteral("12,5"));
    // The connected slot runs inside the signal, so 12.5 is already accepted when the focus-out
    // handling ends. The text is then kept, now with a point, instead of going back to 10.
    focusOut(&edit);
    QCOMPARE(edit.text(), QStringLiteral("12.5"));
    QCOMPARE(edit.acceptedValue(), 12.5);
}

void TestNumberEdit::acceptedValueAndDisplayText()
{
    NumberEdit edit;
    edit.setValue(1);
    typeText(&edit, QStringLiteral("4"));
    // Accepting the number already typed clears the highlight and leaves the text alone.
    edit.setAcceptedValue(4);
    QVERIFY(!edit.isHighlighted());
    QCOMPARE(edit.text(), QStringLiteral("4"));
    // Only the shown text changes; the accepted value and its text stay at 4.
    edit.setDisplayText(QStringLiteral("mixed"));
    QCOMPARE(edit.text(), QStringLiteral("mixed"));
    QCOMPARE(edit.acceptedValue(), 4.0);
    QCOMPARE(edit.acceptedText(), QStringLiteral("4"));
}

// The result is the nearest multiple of 3, held within 6 to 999. So 7 goes down to 6 and 8 up to
// 9, 2 is raised to the minimum, and a text without a number gives the minimum as well.
void TestNumberEdit::slotCountRounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("7") << "7" << 6;
    QTest::newRow("8") << "8" << 9;
    QTest::newRow("19") << "19" << 18;
    QTest::newRow("20") << "20" << 21;
    QTest::newRow("2") << "2" << 6;
    QTest::newRow("768") << "768" << 768;
    QTest::newRow("1000") << "1000" << 999;
    QTest::newRow("empty") << "" << 6;
    QTest::newRow("letters") << "x" << 6;
}

void TestNumberEdit::slotCountRounding()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    NumberSlotSpinBox box;
    QCOMPARE(box.minimum(), 6);
    QCOMPARE(box.maximum(), 999);
    QCOMPARE(box.singleStep(), 3);
    QCOMPARE(box.valueFromText(text), value);
    // A count the model holds is shown as it is.
    box.setValue(value);
    QCOMPARE(box.value(), value);
}

void TestNumberEdit::slotCountTypedAndLeft()
{
    NumberSlotSpinBox box;
    box.setValue(36);
    QLineEdit *line = box.findChild<QLineEdit *>();
    QVERIFY(line);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    // The first digit alone, 2, is below the minimum of 6. The box has to let it stand while
    // typing goes on, or 20 could not be entered.
    QTest::keyClicks(line, QStringLiteral("20"));
    // Keys go to the inner line edit, but the focus event goes to the box, which is what turns the
    // text into a value.
    focusOut(&box);
    QCOMPARE(box.value(), 21);
}

void TestNumberEdit::slotCountTypedAndReturn()
{
    NumberSlotSpinBox box;
    box.setValue(36);
    QLineEdit *line = box.findChild<QLineEdit *>();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, QStringLiteral("19"));
    // Return is sent to the box, which takes over the typed text without losing focus: 19 becomes
    // 18.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), 18);
}

QTEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
