// "Condições de Procura" driven by mouse and keyboard over a query on CONTROLE of a real database with the
// program's schema: conditions built, listed, written into the select text and run by the server, also when
// the values typed are hostile.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zellistbox.h"
#include "framework/controls/zelmemo.h"
#include "framework/controls/zelradiobutton.h"
#include "framework/controls/zelspockedit.h"
#include "framework/data/zeldataset.h"
#include "framework/data/zelmessage.h"
#include "framework/forms/clssqlsearchfiltersform.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

/// Notes besides 101 ANA, 102 BRUNO and 103 CARLA whose names are made of what a hostile user would type.
QStringList hostileNotes()
{
    // Each entry inserts one note: its number, its auction date and the client's name. With the
    // three base notes they make the twelve rows that AllNotes counts. The doubled quote is
    // escaping inside the insert text, so the stored name is O'BRIEN, as the expected rows of
    // later tests show. The numbers 104 to 112 matter: range and "contains" cases on Número pick
    // rows by them. For example, "11" matches 110, 111 and 112.
    return {noteInsert(104, QStringLiteral("2008-02-11"), QStringLiteral("O''BRIEN")),
            noteInsert(105, QStringLiteral("2008-02-12"), QStringLiteral("50% OFF")),
            noteInsert(106, QStringLiteral("2008-02-13"), QStringLiteral("500 OFF")),
            noteInsert(107, QStringLiteral("2008-02-14"), QStringLiteral("A;B -- C /* D */")),
            noteInsert(108, QStringLiteral("2008-02-15"), QStringLiteral("X_Y")),
            noteInsert(109, QStringLiteral("2008-02-16"), QStringLiteral("XAY")),
            noteInsert(110, QStringLiteral("2008-02-17"), QStringLiteral("BORDER WHERE")),
            noteInsert(111, QStringLiteral("2008-02-18"), QStringLiteral("C:\\TEMP\\Y1")),
            noteInsert(112, QStringLiteral("2008-02-19"), QStringLiteral("João Çéu"))};
}

// The three base notes plus the nine from hostileNotes. openQuery checks this count on every open,
// so each note's date must fall inside the month parameters set there, 1 to 29 February 2008.
const int AllNotes = 12;

// The row is scrolled into view first, so its visual rectangle lies inside the viewport and the
// click at its centre selects it. A failed QVERIFY here only leaves this helper; the calling test
// goes on and fails at its next check.
void clickRow(TZelListBox *list, int row)
{
    QVERIFY(row >= 0 && row < list->count());
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Exact, case-sensitive match on the shown text. On duplicates the first row wins, and -1 means
// absent, which addCondition turns into a failure naming the label.
int rowOf(TZelListBox *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text)
            return i;
    }
    return -1;
}

// Gives the texts in display order, so a comparison with it checks both content and order.
QStringList rowsOf(TZelListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Each test drives one search-filters window over its own copy of the database. initTestCase
// builds a schema template once. init copies it into a numbered file with the hostile notes, opens
// the query the way the search window prepares it, and creates a fresh form. cleanup tears these
// down in reverse. Helpers click list rows and radio buttons, type values and press Add, so the
// form's own event handlers do the work. names() reads back which rows the filtered query returns.
class TstSqlSearchFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesFollowTheVisibleFields();
    void equalValuesFilterTheRows();
    void rangeAndDifferent();
    void hostileValuesStayValues_data();
    void hostileValuesStayValues();
    void secondOkBuildsOnTheListedConditions();
    void okWithoutConditionsOnlyReopens();
    void cancelLeavesTheQuery();
    void invalidValueKeepsTheWindowOpen();
    void numbersOfManyDigits_data();
    void numbersOfManyDigits();
    void valueTheDatabaseCannotHold();
    void pastedTextTooLongForTheServer();
    void anotherKindOfConditionDropsTheValues();
    void tabLeavesTheValueList();
    void clickingADescriptionLoadsItsField();
    void sharedWindowAndModalResult();
    void textsShownWhole();
    void conditionsNarrowEveryAlternative();
    void typedAsTheRowsShow_data();
    void typedAsTheRowsShow();

private:
    void openQuery();
    void showForm();
    void showForm(TZelDataSet &query);
    /// Selects the field, picks the condition, types the values (one per line) and adds it.
    void addCondition(const QString &label, TZelRadioButton *kind, const QStringList &values);
    // Sorted client names of the rows the query currently returns.
    QStringList names();

    // Built once and reused for every test's database copy.
    std::unique_ptr<SchemaTemplate> m_template;
    // Numbers each test's database file (filters1.fdb, filters2.fdb, …), so changes one test
    // makes, like the update in typedAsTheRowsShow, never reach another.
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    std::unique_ptr<TZelDataSet> m_query;
    std::unique_ptr<TClsSqlSearchFiltersForm> m_form;
    // Messages the framework would have shown, captured by m_hook. Tests expect it empty, or
    // holding exactly "Valor inválido".
    QStringList m_shown;
    // Scope object that routes error messages into m_shown while it lives. It is reset in cleanup
    // before the session goes.
    std::unique_ptr<ZelMessage::ErrorHookScope> m_hook;
};

void TstSqlSearchFilters::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
}

void TstSqlSearchFilters::init()
{
    // The pre-increment makes the first test use filters1.fdb. Every test therefore starts from
    // the template plus the nine hostile notes.
    m_s = std::make_unique<NoteSession>(*m_template, QStringLiteral("filters%1.fdb").arg(++m_copies),
                                        hostileNotes());
    m_shown.clear();
    // The hook is installed before the query opens and the form is built, so messages from either
    // are captured. The lambda captures this, which is why cleanup resets the hook explicitly.
    m_hook = std::make_unique<ZelMessage::ErrorHookScope>([this](const QString &m) { m_shown << m; });
    openQuery();
    m_form = std::make_unique<TClsSqlSearchFiltersForm>();
}

// The order follows who points at whom. The form holds the query through SetDataSet, and the query
// uses the session's database and transaction. Releasing them in another order would leave the
// form or the query referring to objects already destroyed.
void TstSqlSearchFilters::cleanup()
{
    m_form.reset();
    m_query.reset();
    m_hook.reset();
    m_s.reset();
}

// The query as the search window prepares it: the select text in upper case, ordered, the month's
// parameters, the hidden fields hidden and the labels copied.
void TstSqlSearchFilters::openQuery()
{
    m_query = std::make_unique<TZelDataSet>();
    m_query->setObjectName(QStringLiteral("Query"));
    m_query->setDatabase(m_s->module->dbMain);
    m_query->setTransaction(m_s->tr.get());
    // Upper-casing matters to okWithoutConditionsOnlyReopens: it expects the stored WHERE part in
    // capitals, while the form appends its own lower-case "order by".
    m_query->setSelectSql(m_s->dm->CONTROLE->selectSql().toUpper());
    m_query->setOrderByFields(QStringLiteral("CONTROLE.ID"));
    // Runs on every open, including the reopen the form does after "&OK" and the reorder in
    // hostileValuesStayValues. That is why the parameters survive each rebuilt statement.
    m_query->beforeOpen = [](db::DataSet &ds) {
        ds.param(QStringLiteral("DATA_INI")).setDate(QDate(2008, 2, 1));
        ds.param(QStringLiteral("DATA_FIM")).setDate(QDate(2008, 2, 29));
    };
    // The transaction may already be running when openQuery is called a second time, as in
    // typedAsTheRowsShow. Starting it again is avoided.
    if (!m_s->tr->isActive())
        m_s->tr->start();
    m_query->open();
    // Each field takes visibility, label, text handler and currency flag from the same-named field
    // of the data module's CONTROLE. Fields with no match are hidden. This is what makes the form
    // list display names such as "Nome" and "Número", and exactly ten entries.
    for (int i = 0; i < m_query->fieldCount(); ++i) {
        db::Field *f = m_query->field(i);
        const db::Field *source = m_s->dm->CONTROLE->findField(f->fieldName());
        f->setVisible(source && source->isVisible());
        if (source) {
            f->setDisplayLabel(source->displayLabel());
            f->onGetText = source->onGetText;
            f->setCurrency(source->isCurrency());
        }
    }
    QCOMPARE(m_query->recordCount(), AllNotes);
}

void TstSqlSearchFilters::showForm()
{
    showForm(*m_query);
}

void TstSqlSearchFilters::showForm(TZelDataSet &query)
{
    // The data set is set before showing, so the field list is filled when the window appears.
    // Waiting for exposure lets the following mouse clicks land on laid-out widgets.
    m_form->SetDataSet(&query);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TstSqlSearchFilters::addCondition(const QString &label, TZelRadioButton *kind, const QStringList &values)
{
    // The field is chosen by the text shown in the list: a display label, or the field name when
    // no label was copied.
    const int row = rowOf(m_form->lbFields(), label);
    QVERIFY2(row >= 0, qPrintable(label));
    clickRow(m_form->lbFields(), row);
    QVERIFY(kind->isEnabled());
    // The click lands six pixels from the left at mid-height, the indicator side of the button, so
    // it toggles through the real mouse path.
    QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
    QVERIFY(kind->isChecked());
    // A range takes values[0] as minimum and values[1] as maximum. QStringList::value returns an
    // empty string for a missing entry, so a one-value list leaves the maximum empty.
    if (kind == m_form->rbRange()) {
        QTest::mouseClick(m_form->edtMin(), Qt::LeftButton);
        typeKeys(m_form->edtMin(), values.value(0));
        QTest::mouseClick(m_form->edtMax(), Qt::LeftButton);
        typeKeys(m_form->edtMax(), values.value(1));
    } else {
        QVERIFY(m_form->mmEqualVals()->isEnabled());
        QTest::mouseClick(m_form->mmEqualVals()->viewport(), Qt::LeftButton);
        // Return goes only between values, never after the last, so the memo ends without a blank
        // line. For {"ANA", "CARLA"} it holds "ANA\nCARLA".
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                QTest::keyClick(m_form->mmEqualVals(), Qt::Key_Return);
            typeKeys(m_form->mmEqualVals(), values.at(i));
        }
    }
    // Add commits the current field's condition into lbFilters, where its description appears.
    QTest::mouseClick(m_form->btnAdd(), Qt::LeftButton);
}

QStringList TstSqlSearchFilters::names()
{
    QStringList list;
    // A closed query yields a one-item list that matches no expected names, so a test fails
    // visibly instead of reading a closed data set.
    if (!m_query->isActive())
        return {QStringLiteral("<closed>")};
    // The names are sorted because the row order varies: CONTROLE.ID normally, CLI_NOME DESC after
    // the reorder in hostileValuesStayValues.
    for (m_query->first(); !m_query->eof(); m_query->next())
        list << m_query->fieldByName(QStringLiteral("CLI_NOME")).asString();
    list.sort();
    return list;
}

void TstSqlSearchFilters::entriesFollowTheVisibleFields()
{
    showForm();
    // One entry per visible field, in the query's field order, listed by display name.
    QStringList labels;
    for (int i = 0; i < m_query->fieldCount(); ++i) {
        if (m_query->field(i)->isVisible())
            labels << m_query->field(i)->displayLabel();
    }
    // Ten of the query's fields have a visible source field in the data module. The form must list
    // exactly these, under the same labels and in the same order.
    QCOMPARE(labels.size(), 10);
    QCOMPARE(rowsOf(m_form->lbFields()), labels);
    QCOMPARE(m_form->FilterCount(), 10);
    const int nome = rowOf(m_form->lbFields(), QStringLiteral("Nome"));
    QCOMPARE(m_form->Filter(nome)->FieldName, QStringLiteral("CLI_NOME"));
    // A fresh entry has no operator and is not active until a condition is added for it.
    QCOMPARE(int(m_form->Filter(nome)->Operator), int(TFieldFilter::opNone));
    QVERIFY(!m_form->Filter(nome)->Active);
    // Nothing to edit before a field is chosen.
    QVERIFY(!m_form->rbEqual()->isEnabled());
    QVERIFY(!m_form->mmEqualVals()->isEnabled());
    QVERIFY(!m_form->edtMin()->isEnabled());
    clickRow(m_form->lbFields(), nome);
    QVERIFY(m_form->rbEqual()->isEnabled() && m_form->rbRange()->isEnabled() &&
            m_form->rbLike()->isEnabled() && m_form->rbNotEqual()->isEnabled());
    // Choosing a field enables the condition kinds, but not the value memo: it stays disabled
    // until a kind that takes a list is picked.
    QVERIFY(!m_form->mmEqualVals()->isEnabled());
    // "Range" enables the two bounds and keeps the memo disabled, since a range takes no list.
    QTest::mouseClick(m_form->rbRange(), Qt::LeftButton, {}, QPoint(6, m_form->rbRange()->height() / 2));
    QVERIFY(m_form->edtMin()->isEnabled() && m_form->edtMax()->isEnabled());
    QVERIFY(!m_form->mmEqualVals()->isEnabled());

    // Another data set: new entries; the same one again: the entries are kept.
    m_form->Filter(nome)->Active = true;
    m_form->SetDataSet(m_query.get());
    QVERIFY(m_form->Filter(nome)->Active);
    // A different data set with one visible integer field and one hidden string field rebuilds the
    // entries. Only the visible field A is listed.
    TZelDataSet other;
    other.addField(QStringLiteral("A"), db::FieldType::Integer);
    other.addField(QStringLiteral("B"), db::FieldType::String, 5).setVisible(false);
    m_form->SetDataSet(&other);
    QCOMPARE(m_form->FilterCount(), 1);
    QCOMPARE(rowsOf(m_form->lbFields()), QStringList{"A"});
    // A null data set empties both the entries and the list.
    m_form->SetDataSet(nullptr);
    QCOMPARE(m_form->FilterCount(), 0);
    QCOMPARE(m_form->lbFields()->count(), 0);
}

void TstSqlSearchFilters::equalValuesFilterTheRows()
{
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbEqual(), {QStringLiteral("ANA"), QStringLiteral("CARLA")});
    // Several equal values are joined with "ou" in the description.
    QCOMPARE(rowsOf(m_form->lbFilters()), QStringList{"Nome igual a ANA ou CARLA"});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(names(), QStringList({"ANA", "CARLA"}));
    // Each value becomes its own equality with a quoted literal, and all of them sit inside one
    // parenthesised OR. Rows 101 and 103 are the only matches.
    QVERIFY(m_query->selectSql().contains(QStringLiteral("( CLI_NOME = 'ANA' OR CLI_NOME = 'CARLA' )")));
    // The month's conditions stay: the parameters still count.
    QVERIFY(m_query->selectSql().contains(QStringLiteral(":DATA_INI")));
    QVERIFY(m_shown.isEmpty());
}

void TstSqlSearchFilters::rangeAndDifferent()
{
    showForm();
    // Both bounds turn out inclusive: secondOkBuildsOnTheListedConditions gets 101 and 103 back
    // from "101 to 103". Here 102 (BRUNO) and 106 (500 OFF) are removed by the "different"
    // condition, leaving 103 CARLA, 104 O'BRIEN and 105 50% OFF.
    addCondition(QStringLiteral("Número"), m_form->rbRange(), {QStringLiteral("102"), QStringLiteral("106")});
    addCondition(QStringLiteral("Nome"), m_form->rbNotEqual(),
                 {QStringLiteral("BRUNO"), QStringLiteral("500 OFF")});
    // Several "different" values are joined with "e" in the description.
    QCOMPARE(rowsOf(m_form->lbFilters()),
             QStringList({"Nome diferente de BRUNO e 500 OFF", "Número maior que 102 e menor que 106"}));
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(names(), QStringList({"50% OFF", "CARLA", "O'BRIEN"}));
}

void TstSqlSearchFilters::hostileValuesStayValues_data()
{
    // Each row gives the kind of condition on Nome, the value typed and the sorted names expected.
    // For "different" the list is ignored, since no name equals the hostile text and all twelve
    // rows stay.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quote") << "equal"
                           << "O'BRIEN" << QStringList{"O'BRIEN"};
    // The whole text is one literal compared to the name. No name equals it, so no rows come back.
    // Escaping that failed would turn the OR into a condition true for every row.
    QTest::newRow("closing the literal") << "equal"
                                         << "x' OR '1'='1" << QStringList{};
    QTest::newRow("closing the literal, different") << "different"
                                                    << "x' OR '1'='1" << QStringList{};
    QTest::newRow("percent is a character") << "contains"
                                            << "50%" << QStringList{"50% OFF"};
    // If "%" acted as a wildcard it would match all twelve names. As a character it matches only
    // "50% OFF".
    QTest::newRow("percent alone") << "contains"
                                   << "%" << QStringList{"50% OFF"};
    // "_" must not match any single letter: XAY stays out and only X_Y matches. The lower-case x
    // also shows that "contains" ignores case.
    QTest::newRow("underscore is a character") << "contains"
                                               << "x_" << QStringList{"X_Y"};
    QTest::newRow("semicolon and statement") << "contains"
                                             << "'; DELETE FROM CONTROLE; --" << QStringList{};
    QTest::newRow("comment marks") << "contains"
                                   << "-- c /*" << QStringList{"A;B -- C /* D */"};
    QTest::newRow("whole hostile name") << "equal"
                                        << "A;B -- C /* D */" << QStringList{"A;B -- C /* D */"};
    QTest::newRow("clause words") << "contains"
                                  << "' ORDER BY 1 WHERE" << QStringList{};
    QTest::newRow("where inside a name") << "contains"
                                         << "r whe" << QStringList{"BORDER WHERE"};
    // The parameter mark is compared as text. No name contains it, and it must not be bound to the
    // month's start date.
    QTest::newRow("parameter mark") << "contains"
                                    << ":DATA_INI" << QStringList{};
    QTest::newRow("backslashes") << "contains"
                                 << "\\temp\\" << QStringList{"C:\\TEMP\\Y1"};
    // No name has a backslash followed by an underscore. An empty result shows the backslash is
    // not taken as an escape for the underscore.
    QTest::newRow("backslash before an underscore") << "contains"
                                                    << "\\_" << QStringList{};
    QTest::newRow("backslashes, equal") << "equal"
                                        << "C:\\TEMP\\Y1" << QStringList{"C:\\TEMP\\Y1"};
    // Upper-casing both sides covers accented letters too, so "ÇÉ" matches "Çé".
    QTest::newRow("accented letters in any case") << "contains"
                                                  << "joão ÇÉ" << QStringList{"João Çéu"};
    QTest::newRow("accented letters, equal") << "equal"
                                             << "João Çéu" << QStringList{"João Çéu"};
    // Two thousand characters match nothing but must still run without error.
    QTest::newRow("very long, contains") << "contains" << QString(2000, u'z') << QStringList{};
    QTest::newRow("very long, equal") << "equal" << QString(2000, u'Z') << QStringList{};
}

void TstSqlSearchFilters::hostileValuesStayValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    showForm();
    // Any kind other than "equal" or "different" picks "Contém".
    TZelRadioButton *radio = kind == QLatin1String("equal")       ? m_form->rbEqual()
                             : kind == QLatin1String("different") ? m_form->rbNotEqual()
                                                                  : m_form->rbLike();
    addCondition(QStringLiteral("Nome"), radio, {value});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // If the window stays open, the failure message lists what the session handled, which is
    // usually the server's complaint.
    QVERIFY2(!m_form->isVisible(), qPrintable(m_s->handled.join(QLatin1Char('\n'))));
    if (kind == QLatin1String("different")) {
        QCOMPARE(names().size(), AllNotes);
    } else {
        QCOMPARE(names(), expected);
    }
    QVERIFY(m_s->handled.isEmpty());
    QVERIFY(m_shown.isEmpty());
    // Reordering (a click on a grid title) reopens the statement with the value in it.
    m_query->close();
    m_query->setOrderByFields(QStringLiteral("CONTROLE.CLI_NOME DESC"));
    m_query->open();
    if (kind != QLatin1String("different"))
        QCOMPARE(names(), expected);
    // A second "&OK" on the same conditions gives the same rows.
    m_form->SetDataSet(m_query.get());
    m_form->show();
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    if (kind != QLatin1String("different"))
        QCOMPARE(names(), expected);
    // The table is as it was.
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QString::number(AllNotes));
}

void TstSqlSearchFilters::secondOkBuildsOnTheListedConditions()
{
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbLike(), {QStringLiteral("a")});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(names(), QStringList({"A;B -- C /* D */", "ANA", "CARLA", "XAY"}));

    // The second "Fil&trar" shows the earlier choice and adds another condition.
    m_form->SetDataSet(m_query.get());
    m_form->show();
    QCOMPARE(rowsOf(m_form->lbFilters()), QStringList{"Nome contém a"});
    // Adding "101 to 103" to "contains a" leaves ANA and CARLA. BRUNO is in range but has no "a".
    addCondition(QStringLiteral("Número"), m_form->rbRange(), {QStringLiteral("101"), QStringLiteral("103")});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(names(), QStringList({"ANA", "CARLA"}));
    // The name condition appears once after the second "&OK": the statement is rebuilt from the
    // list, and the earlier condition is not stacked on top of the new one.
    QCOMPARE(m_query->selectSql().count(QStringLiteral("UPPER(CLI_NOME)")), 1);

    // Removing the name condition takes it out of the statement: the list shows what filters.
    m_form->SetDataSet(m_query.get());
    m_form->show();
    // Remove acts on the field selected in lbFields, so Nome is clicked first.
    clickRow(m_form->lbFields(), rowOf(m_form->lbFields(), QStringLiteral("Nome")));
    QTest::mouseClick(m_form->btnRemove(), Qt::LeftButton);
    QCOMPARE(rowsOf(m_form->lbFilters()), QStringList{"Número maior que 101 e menor que 103"});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // Both bounds are inclusive, so 101, 102 and 103 all return once the name condition is gone.
    QCOMPARE(names(), QStringList({"ANA", "BRUNO", "CARLA"}));
    QVERIFY(!m_query->selectSql().contains(QStringLiteral("CLI_NOME")));
}

void TstSqlSearchFilters::okWithoutConditionsOnlyReopens()
{
    const QString before = m_query->selectSql();
    showForm();
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(names().size(), AllNotes);
    // The ORDER part is rebuilt from the ordering, the WHERE part comes after the FROM part.
    const QString where = QStringLiteral("WHERE LEILAO_DATA >= :DATA_INI AND LEILAO_DATA <= :DATA_FIM");
    QVERIFY(before.contains(where));
    // The rebuilt text is compared exactly. The FROM part, two spaces, the original WHERE part,
    // then the ordering in lower case. Any change in how the form joins these parts breaks this
    // comparison.
    QCOMPARE(m_query->selectSql(),
             QStringLiteral("SELECT * FROM CONTROLE  ") + where + QStringLiteral(" order by CONTROLE.ID"));
}

void TstSqlSearchFilters::cancelLeavesTheQuery()
{
    const QString before = m_query->selectSql();
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbEqual(), {QStringLiteral("ANA")});
    // Escape, pressed in the field list, closes the window as rejected. The condition added before
    // it must not reach the query.
    QTest::keyClick(m_form->lbFields(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
    QCOMPARE(m_query->selectSql(), before);
    QCOMPARE(names().size(), AllNotes);
}

void TstSqlSearchFilters::invalidValueKeepsTheWindowOpen()
{
    const QString before = m_query->selectSql();
    showForm();
    // Número takes numbers only, so this whole text is refused before any statement is built.
    addCondition(QStringLiteral("Número"), m_form->rbEqual(), {QStringLiteral("101 OR 1=1")});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(m_shown, QStringList{"Valor inválido"});
    QVERIFY(m_form->isVisible());
    QVERIFY(m_query->isActive());
    QCOMPARE(m_query->selectSql(), before);
    QCOMPARE(names().size(), AllNotes);
    m_form->hide();
}

// Any number the field accepts as typed reaches the server as a number it reads: a long one is not an error
// of the server's (and a closed query) but a condition like any other.
void TstSqlSearchFilters::numbersOfManyDigits_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("rows");
    // The decimal comma and grouping dots follow the way the field shows amounts. An empty upper
    // bound matches no row, as clickingADescriptionLoadsItsField also shows.
    QTest::newRow("amount of 21 digits") << "Valor Mercadoria"
                                         << "99999999999999999999,5"
                                         << "" << 0;
    // All twelve rows fall between these two bounds, so every note's amount lies between them. The
    // bounds differ from it only at the 21st decimal, and the server must still read them as
    // numbers.
    QTest::newRow("amount of 21 decimals") << "Valor Mercadoria"
                                           << "999,999999999999999999999"
                                           << "1.000,000000000000000000001" << AllNotes;
    QTest::newRow("amount with grouping, 20 digits") << "Valor Mercadoria"
                                                     << "-1"
                                                     << "12.345.678.901.234.567.890" << AllNotes;
    // The limits of a signed 64-bit integer, so every note number lies between them.
    QTest::newRow("number of 19 digits") << "Número"
                                         << "-9223372036854775808"
                                         << "9223372036854775807" << AllNotes;
}

void TstSqlSearchFilters::numbersOfManyDigits()
{
    QFETCH(QString, label);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, rows);
    showForm();
    addCondition(label, m_form->rbRange(), {low, high});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // An empty handled list means the server read every bound without error. It would otherwise
    // report the error and leave the query closed.
    QCOMPARE(m_s->handled, QStringList());
    QCOMPARE(m_shown, QStringList());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(names().size(), rows);
}

// Letters outside the database's character set cannot be sent to the server: the reason is shown, the window
// stays open and the query keeps its rows; once the value is taken away "&OK" goes through.
void TstSqlSearchFilters::valueTheDatabaseCannotHold()
{
    const QString before = m_query->selectSql();
    showForm();
    // The letters are typed through the value memo like any other text. Refusing them is left to
    // "&OK".
    addCondition(QStringLiteral("Nome"), m_form->rbLike(), {QStringLiteral("Жанна")});
    QCOMPARE(rowsOf(m_form->lbFilters()), QStringList{"Nome contém Жанна"});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // This message comes through the session's handled list, not the error hook, so m_shown stays
    // empty in this test.
    QCOMPARE(m_s->handled,
             QStringList{"O texto contém o caractere \"Ж\" (U+0416), que o banco de dados não pode gravar."});
    QVERIFY(m_form->isVisible());
    // The query was not touched: the search window still shows its rows.
    QVERIFY(m_query->isActive());
    QCOMPARE(m_query->selectSql(), before);
    QCOMPARE(names().size(), AllNotes);
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QString::number(AllNotes));
    // Nome is still the selected field from addCondition, so Remove takes its condition out. "&OK"
    // with no conditions then reopens the query and closes the window.
    QTest::mouseClick(m_form->btnRemove(), Qt::LeftButton);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(names().size(), AllNotes);
}

// A text pasted into the values that makes the statement longer than the server takes is refused as an
// invalid value before the query is touched.
void TstSqlSearchFilters::pastedTextTooLongForTheServer()
{
    const QString before = m_query->selectSql();
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbLike(), {QStringLiteral("a")});
    // Seventy thousand characters make the statement longer than the server accepts.
    QApplication::clipboard()->setText(QString(70000, u'z'));
    QTest::mouseClick(m_form->mmEqualVals()->viewport(), Qt::LeftButton);
    QTest::keyClick(m_form->mmEqualVals(), Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(m_form->btnAdd(), Qt::LeftButton);
    // 1 + 70000 = 70001: the typed "a" and the pasted text are both kept in the filter's values.
    QCOMPARE(m_form->Filter(rowOf(m_form->lbFields(), QStringLiteral("Nome")))->Values.join(QString()).size(),
             70001);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // Unlike the character-set case, this one is refused through the error hook and the session
    // handles nothing. The query's text and rows stay as they were.
    QCOMPARE(m_shown, QStringList{"Valor inválido"});
    QVERIFY(m_s->handled.isEmpty());
    QVERIFY(m_form->isVisible());
    QVERIFY(m_query->isActive());
    QCOMPARE(m_query->selectSql(), before);
    QCOMPARE(names().size(), AllNotes);
    m_form->hide();
}

void TstSqlSearchFilters::anotherKindOfConditionDropsTheValues()
{
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbEqual(), {QStringLiteral("ANA")});
    TFieldFilter *nome = m_form->Filter(rowOf(m_form->lbFields(), QStringLiteral("Nome")));
    QVERIFY(nome->Active);
    QCOMPARE(nome->Values, QStringList{"ANA"});
    // "Contém" keeps what was typed.
    QTest::mouseClick(m_form->rbLike(), Qt::LeftButton, {}, QPoint(6, m_form->rbLike()->height() / 2));
    QCOMPARE(m_form->mmEqualVals()->toPlainText(), QStringLiteral("ANA"));
    QCOMPARE(int(nome->Operator), int(TFieldFilter::opLike));
    QVERIFY(nome->Active);
    // "Diferente de" starts afresh: the values go and the condition leaves the list.
    QTest::mouseClick(m_form->rbNotEqual(), Qt::LeftButton, {},
                      QPoint(6, m_form->rbNotEqual()->height() / 2));
    QCOMPARE(m_form->mmEqualVals()->toPlainText(), QString());
    QVERIFY(!nome->Active);
    QCOMPARE(int(nome->Operator), int(TFieldFilter::opNone));
    QCOMPARE(m_form->lbFilters()->count(), 0);
    // Blank lines are no values.
    QTest::mouseClick(m_form->mmEqualVals()->viewport(), Qt::LeftButton);
    QTest::keyClicks(m_form->mmEqualVals(), QStringLiteral("ANA"));
    QTest::keyClick(m_form->mmEqualVals(), Qt::Key_Return);
    QTest::keyClicks(m_form->mmEqualVals(), QStringLiteral("   "));
    QTest::keyClick(m_form->mmEqualVals(), Qt::Key_Return);
    // Moving to the first field row commits the memo into the Nome entry. The line of spaces and
    // the empty last line are dropped, so only "ANA" remains, under the "different" kind.
    clickRow(m_form->lbFields(), 0);
    QCOMPARE(nome->Values, QStringList{"ANA"});
    QCOMPARE(int(nome->Operator), int(TFieldFilter::opNotEqual));
}

// Tab in the value list goes on to the next control, as everywhere else in the window, instead of typing a
// tab character into the value (which then matched no row).
void TstSqlSearchFilters::tabLeavesTheValueList()
{
    showForm();
    // Focus moves by Tab only in the active window, so the test waits until the window is active
    // before typing.
    m_form->activateWindow();
    QTRY_VERIFY(m_form->isActiveWindow());
    clickRow(m_form->lbFields(), rowOf(m_form->lbFields(), QStringLiteral("Nome")));
    QTest::mouseClick(m_form->rbEqual(), Qt::LeftButton, {}, QPoint(6, m_form->rbEqual()->height() / 2));
    QTest::mouseClick(m_form->mmEqualVals()->viewport(), Qt::LeftButton);
    typeKeys(m_form->mmEqualVals(), QStringLiteral("ANA"));
    QTest::keyClick(m_form->mmEqualVals(), Qt::Key_Return);
    typeKeys(m_form->mmEqualVals(), QStringLiteral("CARLA"));
    // Tab is checked on two fronts: the memo loses focus, and its text keeps just the two lines
    // with no tab character added.
    QTest::keyClick(m_form->mmEqualVals(), Qt::Key_Tab);
    QVERIFY(!m_form->mmEqualVals()->hasFocus());
    QCOMPARE(m_form->mmEqualVals()->toPlainText(), QStringLiteral("ANA\nCARLA"));
    QTest::mouseClick(m_form->btnAdd(), Qt::LeftButton);
    QCOMPARE(rowsOf(m_form->lbFilters()), QStringList{"Nome igual a ANA ou CARLA"});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(names(), QStringList({"ANA", "CARLA"}));
}

void TstSqlSearchFilters::clickingADescriptionLoadsItsField()
{
    showForm();
    addCondition(QStringLiteral("Nome"), m_form->rbLike(), {QStringLiteral("an"), QStringLiteral("ar")});
    // The empty upper bound still yields a description ending in "menor que ".
    addCondition(QStringLiteral("Número"), m_form->rbRange(), {QStringLiteral("101"), QStringLiteral("")});
    QCOMPARE(rowsOf(m_form->lbFilters()),
             QStringList({"Nome contém an ou ar", "Número maior que 101 e menor que "}));
    // The description memo stays empty until a listed condition is clicked.
    QCOMPARE(m_form->mmDescr()->toPlainText(), QString());
    // Clicking a listed condition selects its field, checks its kind and loads its values back
    // into the controls.
    clickRow(m_form->lbFilters(), 0);
    QCOMPARE(m_form->mmDescr()->toPlainText(), QStringLiteral("Nome contém an ou ar"));
    QCOMPARE(m_form->lbFields()->currentItem()->text(), QStringLiteral("Nome"));
    QVERIFY(m_form->rbLike()->isChecked());
    QCOMPARE(m_form->mmEqualVals()->toPlainText(), QStringLiteral("an\nar"));
    clickRow(m_form->lbFilters(), 1);
    QVERIFY(m_form->rbRange()->isChecked());
    QCOMPARE(m_form->edtMin()->Text(), QStringLiteral("101"));
    QCOMPARE(m_form->edtMax()->Text(), QString());
    QVERIFY(!m_form->mmEqualVals()->isEnabled());
    // A range with only its lower bound still compares with the empty upper bound: no integer is at most
    // NULL.
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    // ANA (101) contains "an" and is above 101 too, yet no row returns, because the empty upper
    // bound matches nothing.
    QCOMPARE(names(), QStringList());
}

void TstSqlSearchFilters::sharedWindowAndModalResult()
{
    // Instance gives the same window on every call, and ExistingInstance returns it once it
    // exists.
    TClsSqlSearchFiltersForm *shared = TClsSqlSearchFiltersForm::Instance();
    QCOMPARE(TClsSqlSearchFiltersForm::Instance(), shared);
    QCOMPARE(TClsSqlSearchFiltersForm::ExistingInstance(), shared);
    shared->SetDataSet(m_query.get());
    ModalDriver driver;
    // The driver answers the modal window by its object name, clicking the named button when the
    // window appears. Cancel gives Rejected and OK gives Accepted.
    driver.on(QStringLiteral("ClsSqlSearchFiltersForm"),
              [](QWidget *w) { ModalDriver::click(w, "btnCancel"); });
    QCOMPARE(shared->ShowModal(), int(QDialog::Rejected));
    driver.on(QStringLiteral("ClsSqlSearchFiltersForm"), [](QWidget *w) { ModalDriver::click(w, "btnOK"); });
    QCOMPARE(shared->ShowModal(), int(QDialog::Accepted));
    // Both handlers must have run, so each ShowModal really opened the window.
    QVERIFY(driver.allAnswered());
    // The shared window outlives this test, while m_query is destroyed in cleanup. Clearing the
    // data set leaves it no pointer to the freed query.
    shared->SetDataSet(nullptr);
}

// Every text the window shows is one of its own, whole: no caption an edit makes for itself ("ZelLabel1"), no
// label cut short by the window's size.
void TstSqlSearchFilters::textsShownWhole()
{
    showForm();
    QStringList shown;
    for (QLabel *label : m_form->findChildren<QLabel *>()) {
        // Only labels the window actually shows count. Hidden or empty ones are skipped.
        if (!label->isVisibleTo(m_form.get()) || label->text().isEmpty())
            continue;
        shown << label->text();
        const QRect room = label->contentsRect();
        // A wrapping label needs the height of its text at the width it has. Any other label needs
        // one line's height and its full text width.
        const int needed =
            label->wordWrap() ? label->heightForWidth(room.width()) : label->fontMetrics().height();
        QVERIFY2(needed <= room.height(), qPrintable(label->text()));
        if (!label->wordWrap())
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= room.width(),
                     qPrintable(label->text()));
        // Nothing of it lies outside the window.
        const QRect inWindow(label->mapTo(m_form.get(), QPoint()), label->size());
        QVERIFY2(m_form->rect().contains(inWindow), qPrintable(label->text()));
    }
    shown.sort();
    // Exactly these three texts are shown, so any caption a control makes for itself would add an
    // entry and fail the comparison.
    QCOMPARE(shown,
             QStringList({"Informe ao lado uma lista de valores para o critéirio de busca selecionado acima",
                          "Menor que", "e"}));
}

// A query whose own conditions are alternatives (an OR): the conditions added narrow every one of them, not
// only the last.
void TstSqlSearchFilters::conditionsNarrowEveryAlternative()
{
    m_query->close();
    // The new text has no parameters, so the month's handler is removed before opening.
    m_query->beforeOpen = nullptr;
    m_query->setSelectSql(QStringLiteral(
        "SELECT * FROM CONTROLE WHERE NOTA_NUMERO = 101 OR NOTA_NUMERO = 102 OR CLI_NOME = 'X_Y'"));
    m_query->open();
    QCOMPARE(names(), QStringList({"ANA", "BRUNO", "X_Y"}));
    showForm();
    // The list shows field names here, since openQuery's label copying does not run for this
    // reopen.
    addCondition(QStringLiteral("CLI_NOME"), m_form->rbLike(), {QStringLiteral("b")});
    addCondition(QStringLiteral("NOTA_NUMERO"), m_form->rbNotEqual(), {QStringLiteral("103")});
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    // "Contains b" must narrow every alternative. If it narrowed only the last one, ANA and BRUNO
    // would still come through the first two, unfiltered. BRUNO alone passes.
    QCOMPARE(names(), QStringList{"BRUNO"});
    QVERIFY(m_s->handled.isEmpty());
}

// A user types what the rows show: a document with its punctuation (stored as digits), a part of a number, an
// amount or a date under "Contém".
void TstSqlSearchFilters::typedAsTheRowsShow_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    // The twelve client names in sorted order, the way names() returns them.
    const QStringList all{"50% OFF",      "500 OFF", "A;B -- C /* D */", "ANA",     "BORDER WHERE", "BRUNO",
                          "C:\\TEMP\\Y1", "CARLA",   "João Çéu",         "O'BRIEN", "X_Y",          "XAY"};
    QStringList butBruno = all;
    butBruno.removeAll(QStringLiteral("BRUNO"));
    // The other eleven notes share this CPF, as the expected rows show. Punctuated or as bare
    // digits, it must find them.
    QTest::newRow("CPF punctuated, equal") << "Documento"
                                           << "equal" << QStringList{"529.982.247-25"} << butBruno;
    QTest::newRow("CPF as digits, equal") << "Documento"
                                          << "equal" << QStringList{"52998224725"} << butBruno;
    QTest::newRow("CNPJ punctuated, equal")
        << "Documento"
        << "equal" << QStringList{"11.222.333/0001-81"} << QStringList{"BRUNO"};
    QTest::newRow("CNPJ punctuated, different")
        << "Documento"
        << "different" << QStringList{"11.222.333/0001-81"} << butBruno;
    QTest::newRow("CNPJ part punctuated, contains")
        << "Documento"
        << "contains" << QStringList{"333/0001"} << QStringList{"BRUNO"};
    // The bounds are typed punctuated and compared with the stored digits. The eleven notes whose
    // CPF begins with 529 fall inside, while BRUNO's CNPJ does not.
    QTest::newRow("CPF range punctuated")
        << "Documento"
        << "range" << QStringList{"500.000.000-00", "599.999.999-99"} << butBruno;
    // 110, 111 and 112 contain "11". 101 to 109 do not.
    QTest::newRow("contains on a number")
        << "Número"
        << "contains" << QStringList{"11"} << QStringList{"BORDER WHERE", "C:\\TEMP\\Y1", "João Çéu"};
    QTest::newRow("contains on an amount, typed with its separators")
        << "Valor Mercadoria"
        << "contains" << QStringList{"2.500,0"} << QStringList{"BRUNO"};
    // Dates are matched as shown, day first. "11/02" finds the note of 2008-02-11 and "19/02/2008"
    // the one of 2008-02-19.
    QTest::newRow("contains on a date as shown")
        << "Data Leilão"
        << "contains" << QStringList{"11/02", "19/02/2008"} << QStringList{"João Çéu", "O'BRIEN"};
    QTest::newRow("contains on a date, hostile text")
        << "Data Leilão"
        << "contains" << QStringList{"' OR 1=1 --"} << QStringList{};
}

void TstSqlSearchFilters::typedAsTheRowsShow()
{
    QFETCH(QString, label);
    QFETCH(QString, kind);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    // names() returns sorted names, so the expected list is sorted too.
    expected.sort();
    // BRUNO is a company, stored as the digits of its CNPJ; his note is larger than the others.
    execOn(m_s->path, {QStringLiteral("update CONTROLE set CLI_TIPO_PESSOA = 2, CLI_DOCUMENTO = "
                                      "'11222333000181', NOTA_MERCADORIA = 2500 where ID = 102")});
    openQuery();
    showForm();
    TZelRadioButton *radio = kind == QLatin1String("equal")       ? m_form->rbEqual()
                             : kind == QLatin1String("different") ? m_form->rbNotEqual()
                             : kind == QLatin1String("range")     ? m_form->rbRange()
                                                                  : m_form->rbLike();
    addCondition(label, radio, values);
    QTest::mouseClick(m_form->btnOK(), Qt::LeftButton);
    QCOMPARE(m_shown, QStringList());
    QCOMPARE(m_s->handled, QStringList());
    QVERIFY(!m_form->isVisible());
    // The rows must match without the server reporting any error about the values.
    QCOMPARE(names(), expected);
    // The count shows that no value ran as a statement: the table still holds its twelve notes.
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QString::number(AllNotes));
}

// Creates the application object the widgets and the clipboard need, then runs every private slot
// as a test.
QTEST_MAIN(TstSqlSearchFilters)
#include "tst_sqlsearchfilters.moc"
