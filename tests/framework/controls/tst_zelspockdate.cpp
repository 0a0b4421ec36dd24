/*
 * Qt Test suite for the date edit. It covers two-digit year expansion, the text shown with and
 * without focus, typed and pasted input, storage in date or string fields, refused dates and field
 * types, and Escape. init pins today to 30 June 2005 through a static setter, so rows that take
 * the current year, month or day give repeatable results. Each test leaves focus in a sink line
 * edit; moving focus back there is how a test makes the edit commit its text. On the first record
 * LEILAO_DATA holds 15/03/2005, and on the next record it is null.
 */
#include "controlstestsupport.h"

#include "framework/controls/zelspockdate.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class TstZelSpockDate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void expandYear_data();
    void expandYear();
    void displayDateField_data();
    void displayDateField();
    void typing_data();
    void typing();
    void storage_data();
    void storage();
    void shortStorageRaises();
    void setDate();
    void unboundTyping_data();
    void unboundTyping();
    void refusedFieldType();
    void impossibleDateKept_data();
    void impossibleDateKept();
    void pasted_data();
    void pasted();
    void editingKeys_data();
    void editingKeys();
    void escape();

private:
    ControleData m_data;
    std::unique_ptr<FormWindow> m_window;
    QLineEdit *m_sink = nullptr;
    TZelSpockDate *dateEdit(const QString &field);
    void focus(QWidget *w);
};

void TstZelSpockDate::init()
{
    // Today is pinned before the data and the controls exist, so nothing reads the real clock
    // first.
    TZelSpockDate::setToday(QDate(2005, 6, 30));
    m_data.create();
    m_window = std::make_unique<FormWindow>();
    m_window->resize(400, 200);
    m_sink = new QLineEdit(m_window.get());
    m_sink->move(200, 150);
    // The window is shown and the sink focused here, so each edit made later starts unfocused,
    // with its display text.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_sink->setFocus();
}

void TstZelSpockDate::cleanup()
{
    m_window.reset();
    m_data.reset();
    // The pinned date is reset with an invalid QDate, so no pinned date carries over past this
    // test.
    TZelSpockDate::setToday(QDate());
}

TZelSpockDate *TstZelSpockDate::dateEdit(const QString &field)
{
    auto *e = new TZelSpockDate(m_window.get());
    e->setObjectName(QStringLiteral("edtData"));
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    // The edit is shown at once because the window is already visible, and focus() needs a visible
    // widget.
    e->show();
    return e;
}

void TstZelSpockDate::focus(QWidget *w)
{
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
}

void TstZelSpockDate::expandYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expanded");
    // With limit 25, two-digit years up to the limit land in the 2000s and later ones in the
    // 1900s: 25 gives 2025 and 26 gives 1926. Three-digit years are completed as well: 105 gives
    // 2105 and 950 gives 1950.
    QTest::newRow("four digits") << 1998 << 25 << 1998;
    QTest::newRow("one digit") << 5 << 25 << 2005;
    QTest::newRow("05") << 5 << 25 << 2005;
    QTest::newRow("at the limit") << 25 << 25 << 2025;
    QTest::newRow("past the limit") << 26 << 25 << 1926;
    QTest::newRow("99") << 99 << 25 << 1999;
    QTest::newRow("three digits low") << 105 << 25 << 2105;
    QTest::newRow("three digits high") << 950 << 25 << 1950;
}

void TstZelSpockDate::expandYear()
{
    QFETCH(int, year);
    QFETCH(int, limit);
    QFETCH(int, expanded);
    QCOMPARE(TZelSpockDate::ExpandYear(year, limit), expanded);
}

void TstZelSpockDate::displayDateField_data()
{
    QTest::addColumn<bool>("null");
    QTest::addColumn<bool>("nullEmpty");
    QTest::addColumn<QString>("unfocused");
    QTest::addColumn<QString>("focused");
    // nullEmpty decides whether a null field shows blank or the empty mask while the edit is
    // unfocused. With focus, the mask is always shown.
    QTest::newRow("date") << false << true << "15/03/2005"
                          << "15/03/2005";
    QTest::newRow("null") << true << true << ""
                          << "  /  /    ";
    QTest::newRow("null, blank mask always") << true << false << "  /  /    "
                                             << "  /  /    ";
}

void TstZelSpockDate::displayDateField()
{
    QFETCH(bool, null);
    QFETCH(bool, nullEmpty);
    QFETCH(QString, unfocused);
    QFETCH(QString, focused);
    if (null)
        m_data.ds->next();
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    e->setNullEmpty(nullEmpty);
    QCOMPARE(e->text(), unfocused);
    focus(e);
    QCOMPARE(e->text(), focused);
    QCOMPARE(e->EditMask(), QStringLiteral("!99/99/9999;1; "));
    focus(m_sink);
    QCOMPARE(e->text(), unfocused);
}

void TstZelSpockDate::typing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("defaultDay");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("stored"); // invalid: the field is null
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("baseYear");
    // With base year 25, "150305" gives 2005 and "150326" gives 1926. A missing year takes the
    // pinned year 2005.
    QTest::newRow("two-digit year 05")
        << int(dfDDMMAAAA) << 0 << "150305" << QDate(2005, 3, 15) << "15/03/2005" << 25;
    QTest::newRow("two-digit year 26")
        << int(dfDDMMAAAA) << 0 << "150326" << QDate(1926, 3, 15) << "15/03/1926" << 25;
    QTest::newRow("blank year takes this year")
        << int(dfDDMMAAAA) << 0 << "1503" << QDate(2005, 3, 15) << "15/03/2005" << 25;
    QTest::newRow("letters dropped") << int(dfDDMMAAAA) << 0 << "1a5b0c3x05" << QDate(2005, 3, 15)
                                     << "15/03/2005" << 25;
    // Default day 0 takes today's day, 30. February 2005 has no 30th, so the field ends up null
    // and the edit shows nothing.
    QTest::newRow("month/year on the 30th: no 30 February")
        << int(dfMMAAAA) << 0 << "022005" << QDate() << "" << 25;
    QTest::newRow("month/year with default day 1")
        << int(dfMMAAAA) << 1 << "022005" << QDate(2005, 2, 1) << "02/2005" << 25;
    QTest::newRow("slash closes a short part")
        << int(dfDDMMAAAA) << 0 << "5/3/05" << QDate(2005, 3, 5) << "05/03/2005" << 25;
    // Base year 0 places the window from today's year, which here gives the same split as limit
    // 25: 25 is still ahead (2025) and 26 is behind (1926).
    QTest::newRow("window from today: 25 is still ahead")
        << int(dfDDMMAAAA) << 0 << "150325" << QDate(2025, 3, 15) << "15/03/2025" << 0;
    QTest::newRow("window from today: 26 is behind")
        << int(dfDDMMAAAA) << 0 << "150326" << QDate(1926, 3, 15) << "15/03/1926" << 0;
}

void TstZelSpockDate::typing()
{
    QFETCH(int, format);
    QFETCH(int, defaultDay);
    QFETCH(QString, keys);
    QFETCH(QDate, stored);
    QFETCH(QString, shown);
    QFETCH(int, baseYear);
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    e->setBaseYear(baseYear);
    e->setDisplayFormat(TZelDisplayFormat(format));
    e->setDefaultDay(defaultDay);
    focus(e);
    // Select-all and Delete clear the 15/03/2005 already shown, so only the typed keys count.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
    // Leaving the edit is what writes the typed date to the field.
    focus(m_sink);
    db::Field &f = m_data.field(QStringLiteral("LEILAO_DATA"));
    QCOMPARE(f.isNull(), !stored.isValid());
    if (stored.isValid())
        QCOMPARE(f.asDate(), stored);
    QCOMPARE(e->text(), shown);
}

void TstZelSpockDate::storage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("storage");
    QTest::addColumn<int>("defaultDay");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("written"); // "null" for a null field
    // shown is the text the edit displays for the field's value on the first record before
    // anything is typed.
    QTest::newRow("yyyymmdd") << "DATA_STR" << int(sfAAAAMMDD) << 0 << "15/03/2005"
                              << "01022003"
                              << "20030201";
    QTest::newRow("yyyymmdd emptied") << "DATA_STR" << int(sfAAAAMMDD) << 0 << "15/03/2005"
                                      << ""
                                      << "null";
    // In a year-month storage format the typed day is dropped: "01022003" is written as "200302".
    QTest::newRow("yyyymm without default day") << "MES_STR" << int(sfAAAAMM) << 0 << "30/12/1899"
                                                << "01022003"
                                                << "200302";
    QTest::newRow("yyyymm with default day 1") << "MES_STR" << int(sfAAAAMM) << 1 << "01/03/2005"
                                               << "01042003"
                                               << "200304";
}

void TstZelSpockDate::storage()
{
    QFETCH(QString, field);
    QFETCH(int, storage);
    QFETCH(int, defaultDay);
    QFETCH(QString, shown);
    QFETCH(QString, keys);
    QFETCH(QString, written);
    auto *e = new TZelSpockDate(m_window.get());
    e->setStorageFormat(TZelStorageFormat(storage));
    e->setDefaultDay(defaultDay);
    e->setDataSource(m_data.source.get());
    e->setDataField(field);
    e->show();
    QCOMPARE(e->text(), shown);
    focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
    focus(m_sink);
    db::Field &f = m_data.field(field);
    if (written == QStringLiteral("null"))
        QVERIFY(f.isNull());
    else
        QCOMPARE(f.asString(), written);
}

void TstZelSpockDate::shortStorageRaises()
{
    // A 7-character value is posted first, so binding the edit makes it read a value too short for
    // the AAAAMMDD format.
    m_data.ds->edit();
    m_data.field(QStringLiteral("DATA_STR")).setAsString(QStringLiteral("2005031"));
    m_data.ds->post();
    auto *e = new TZelSpockDate(m_window.get());
    e->setDataSource(m_data.source.get());
    try {
        e->setDataField(QStringLiteral("DATA_STR"));
        QFAIL("a 7-character storage string was read");
    } catch (const ::db::ProgrammingError &error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid string size for \"AAAAMMDD\" date storage format"));
    }
}

void TstZelSpockDate::setDate()
{
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    // Setting the date the field already holds must not put the dataset into Edit.
    e->setDate(QDate(2005, 3, 15)); // the value it has: nothing happens
    QCOMPARE(m_data.ds->state(), db::DataSetState::Browse);
    e->setDate(QDate(2008, 2, 29));
    QCOMPARE(m_data.ds->state(), db::DataSetState::Edit);
    QCOMPARE(m_data.field(QStringLiteral("LEILAO_DATA")).asDate(), QDate(2008, 2, 29));
    QCOMPARE(e->Date(), QDate(2008, 2, 29));
    auto *unbound = new TZelSpockDate(m_window.get());
    // An unbound edit with nothing in it reports ZeroDate rather than an invalid QDate.
    QCOMPARE(unbound->Date(), TZelSpockDate::ZeroDate());
    unbound->setDate(QDate(2001, 1, 2));
    QCOMPARE(unbound->text(), QStringLiteral("02/01/2001"));
}

void TstZelSpockDate::refusedFieldType()
{
    auto *e = new TZelSpockDate(m_window.get());
    // The object name appears in the error message next to the field and dataset names.
    e->setObjectName(QStringLiteral("edtData"));
    e->setDataSource(m_data.source.get());
    try {
        e->setDataField(QStringLiteral("NOTA_NUMERO"));
        QFAIL("an integer field was taken");
    } catch (const ::db::ProgrammingError &error) {
        QCOMPARE(
            error.message(),
            QStringLiteral(
                "Invalid field type. Field \"NOTA_NUMERO\", DataSet \"CONTROLE\" - Control \"edtData\""));
    }
    // The refused field is not kept, so the edit stays unbound.
    QCOMPARE(e->DataField(), QString());
}

void TstZelSpockDate::unboundTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date");
    QTest::newRow("full date") << "150305"
                               << "15/03/2005" << QDate(2005, 3, 15);
    // With no year typed, "0102" takes the pinned year and becomes 01/02/2005.
    QTest::newRow("day and month") << "0102"
                                   << "01/02/2005" << QDate(2005, 2, 1);
    QTest::newRow("nothing") << ""
                             << "" << TZelSpockDate::ZeroDate();
}

void TstZelSpockDate::unboundTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    auto *e = new TZelSpockDate(m_window.get());
    e->setBaseYear(25);
    e->show();
    focus(e);
    QCOMPARE(e->text(), QStringLiteral("  /  /    "));
    QTest::keyClicks(e, keys);
    focus(m_sink);
    QCOMPARE(e->text(), shown);
    QCOMPARE(e->Date(), date);
    focus(e);
    // Focusing the edit again must not change the date it reports.
    QCOMPARE(e->Date(), date);
}

void TstZelSpockDate::impossibleDateKept_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("refused"); // the date named in the message; empty: the date is stored
    QTest::addColumn<QDate>("stored");
    const QList<bool> bindings = {true, false};
    // Each case is added twice. Its tag starts with "bound" or "unbound", which impossibleDateKept
    // reads back through currentDataTag.
    for (bool bound : bindings) {
        const char *how = bound ? "bound" : "unbound";
        QTest::addRow("%s: 31 February", how) << int(dfDDMMAAAA) << "31022025"
                                              << "31/02/2025" << QDate();
        QTest::addRow("%s: 29 February, common year", how) << int(dfDDMMAAAA) << "29022025"
                                                           << "29/02/2025" << QDate();
        QTest::addRow("%s: 29 February, leap year", how) << int(dfDDMMAAAA) << "29022024"
                                                         << "" << QDate(2024, 2, 29);
        QTest::addRow("%s: day 0", how) << int(dfDDMMAAAA) << "00012025"
                                        << "00/01/2025" << QDate();
        QTest::addRow("%s: month 13", how) << int(dfDDMMAAAA) << "15132025"
                                           << "15/13/2025" << QDate();
        // The message quotes the text as typed, so a two-digit year stays "05" in it.
        QTest::addRow("%s: 31 April, two-digit year", how) << int(dfDDMMAAAA) << "310405"
                                                           << "31/04/05" << QDate();
        QTest::addRow("%s: month 13 of a month and year", how) << int(dfMMAAAA) << "132005"
                                                               << "13/2005" << QDate();
        // A day and month with no year take the pinned year 2005, which has no 29 February.
        QTest::addRow("%s: 29 February of this common year", how) << int(dfDDMM) << "2902"
                                                                  << "29/02" << QDate();
    }
}

// An impossible date typed stays in the edit with a message, as a refused amount does; nothing is emptied.
void TstZelSpockDate::impossibleDateKept()
{
    QFETCH(int, format);
    QFETCH(QString, keys);
    QFETCH(QString, refused);
    QFETCH(QDate, stored);
    const bool bound = QString::fromLatin1(QTest::currentDataTag()).startsWith(QStringLiteral("bound"));
    ErrorCatcher errors;
    auto *e = new TZelSpockDate(m_window.get());
    e->setDisplayFormat(TZelDisplayFormat(format));
    e->setBaseYear(25);
    if (bound) {
        e->setDataSource(m_data.source.get());
        e->setDataField(QStringLiteral("LEILAO_DATA"));
    }
    e->show();
    focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
    const QString typed = e->text();
    // Focus is requested without waiting for it, because a refused date must pull focus back to
    // the edit.
    m_sink->setFocus();
    db::Field &f = m_data.field(QStringLiteral("LEILAO_DATA"));
    if (refused.isEmpty()) {
        QTRY_VERIFY(!e->Focused());
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(e->Date(), stored);
        if (bound)
            QCOMPARE(f.asDate(), stored);
        return;
    }
    QTRY_COMPARE(errors.messages, QStringList{QStringLiteral("\"%1\" não é uma data válida.").arg(refused)});
    QTRY_VERIFY(e->hasFocus());
    QCOMPARE(e->text(), typed);
    // The field keeps the first record's date. A bound edit writes nothing when it refuses.
    QCOMPARE(f.asDate(), QDate(2005, 3, 15));
}

void TstZelSpockDate::pasted_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QDate>("stored"); // invalid: refused, the field keeps its date
    // Pasted text must be taken as the same date in every form listed, whether digits only, padded
    // with blanks, short, or year first.
    QTest::newRow("as shown") << "15/03/2005" << QDate(2005, 3, 15);
    QTest::newRow("digits") << "15032005" << QDate(2005, 3, 15);
    QTest::newRow("blanks around") << " 15/03/2005 " << QDate(2005, 3, 15);
    QTest::newRow("short day and month") << "5/3/2005" << QDate(2005, 3, 5);
    QTest::newRow("year first") << "2004-02-01" << QDate(2004, 2, 1);
    // Text that is not a date is refused, and the message quotes the clipboard text unchanged.
    QTest::newRow("words") << "ontem" << QDate();
}

// A date pasted is the date a person copied, or it is refused: never another date.
void TstZelSpockDate::pasted()
{
    QFETCH(QString, clipboard);
    QFETCH(QDate, stored);
    ErrorCatcher errors;
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    focus(e);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    // Tab leaves the edit and commits it. On success focus reaches the sink; on refusal an error
    // is raised instead.
    QTest::keyClick(e, Qt::Key_Tab);
    db::Field &f = m_data.field(QStringLiteral("LEILAO_DATA"));
    if (stored.isValid()) {
        QTRY_VERIFY(m_sink->hasFocus());
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(f.asDate(), stored);
    } else {
        QTRY_COMPARE(errors.messages,
                     QStringList{QStringLiteral("\"%1\" não é uma data válida.").arg(clipboard)});
        QCOMPARE(f.asDate(), QDate(2005, 3, 15));
    }
}

void TstZelSpockDate::editingKeys_data()
{
    QTest::addColumn<QString>("keys"); // typed into 15/03/2005; "<" Backspace, ">" Delete, "H" Home, "E" End,
                                       // "R" Right, "S" Shift+Right, "A" Shift+End from Home (everything)
    QTest::addColumn<QDate>("stored"); // invalid: null
    QTest::addColumn<QString>("shown"); // after leaving
    QTest::newRow("year erased takes this year") << "E<<<<" << QDate(2005, 3, 15) << "15/03/2005";
    QTest::newRow("year erased then typed") << "E<<<<2004" << QDate(2004, 3, 15) << "15/03/2004";
    QTest::newRow("month erased takes this month") << "HRRRR<<" << QDate(2005, 6, 15) << "15/06/2005";
    QTest::newRow("backspace over a separator") << "HRRR<<" << QDate(2005, 3, 1) << "01/03/2005";
    // Delete at Home removes the first digit, leaving " 5" as the day, which is read as day 5.
    QTest::newRow("first digit deleted") << "H>" << QDate(2005, 3, 5) << "05/03/2005";
    // Typing at Home overwrites the first digit, so 15 becomes 25.
    QTest::newRow("typed over the day") << "H2" << QDate(2005, 3, 25) << "25/03/2005";
    QTest::newRow("selected day typed over") << "HSS01" << QDate(2005, 3, 1) << "01/03/2005";
    // The cursor after the last digit has no place left to type into, so the date stays as it was.
    QTest::newRow("typed at the end does nothing") << "E9" << QDate(2005, 3, 15) << "15/03/2005";
    QTest::newRow("everything deleted") << "A>" << QDate() << "";
    QTest::newRow("everything erased with Backspace") << "A<" << QDate() << "";
    QTest::newRow("everything typed over") << "A01012000" << QDate(2000, 1, 1) << "01/01/2000";
}

// Backspace and Delete at every kind of position, and typing over a selection, in a focused 15/03/2005.
void TstZelSpockDate::editingKeys()
{
    QFETCH(QString, keys);
    QFETCH(QDate, stored);
    QFETCH(QString, shown);
    ErrorCatcher errors;
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    focus(e);
    QCOMPARE(e->text(), QStringLiteral("15/03/2005"));
    // End puts the cursor in a known place before the scripted keys are played.
    QTest::keyClick(e, Qt::Key_End);
    // playKeys turns each letter of the script into the keys listed in keys_data.
    playKeys(e, keys);
    QTest::keyClick(e, Qt::Key_Tab);
    QTRY_VERIFY(m_sink->hasFocus());
    QCOMPARE(errors.messages, QStringList());
    db::Field &f = m_data.field(QStringLiteral("LEILAO_DATA"));
    QCOMPARE(f.isNull(), !stored.isValid());
    if (stored.isValid())
        QCOMPARE(f.asDate(), stored);
    QCOMPARE(e->text(), shown);
}

// Escape brings the field's date back into a changed edit and is kept there; the next Escape reaches the
// window.
void TstZelSpockDate::escape()
{
    TZelSpockDate *e = dateEdit(QStringLiteral("LEILAO_DATA"));
    focus(e);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, QStringLiteral("2"));
    QCOMPARE(e->text(), QStringLiteral("25/03/2005"));
    // The first Escape restores the field's date into the changed edit and is consumed there, so
    // the window's escape count stays at 0.
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(e->text(), QStringLiteral("15/03/2005"));
    QCOMPARE(m_window->escapes, 0);
    // With nothing left to undo, Escape passes on to the window, which counts it.
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(m_window->escapes, 1);
    focus(m_sink);
    // The 25 that was typed never reached the field.
    QCOMPARE(m_data.field(QStringLiteral("LEILAO_DATA")).asDate(), QDate(2005, 3, 15));
    QCOMPARE(e->text(), QStringLiteral("15/03/2005"));
}

QTEST_MAIN(TstZelSpockDate)
#include "tst_zelspockdate.moc"
