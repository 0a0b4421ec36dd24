/*
 * Qt Test suite for TZelCheckBox bound to a database field. Each test starts with a new database
 * holding a five-row FLAGS table, a data set opened over F1, F3 and N, a data source over that
 * set, and a window. cleanup tears all of it down in reverse order. The helper box creates a box
 * bound through the source, with OffSet choosing where in a char field its slice starts. moveTo
 * locates rows by ID. The tests compare the box's State with the field's string to check how
 * reading and writing map ValueForTrue and ValueForFalse onto that slice.
 */
#include "controlstestsupport.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelcheckbox.h"

#include <QLineEdit>
#include <QTest>

class TstZelCheckBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaults();
    void display_data();
    void display();
    void clickWrites_data();
    void clickWrites();
    void threeBoxesShareOneField();
    void nullFieldReadsBlanks();
    void bindingErrors_data();
    void bindingErrors();
    void valuesTakeDataLength();
    void shortValuesReadBack_data();
    void shortValuesReadBack();
    void unboundAndClosed();
    void refusedWriteKeepsFieldState();
    void spaceKeyWrites();
    void readOnlyFieldKeepsState();

private:
    ControleData m_data;
    std::unique_ptr<db::DataSet> m_flags;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<FormWindow> m_window;
    TZelCheckBox *box(const QString &field, int offSet = 1);
    void moveTo(int id);
    void showWindow();
};

void TstZelCheckBox::init()
{
    m_data.create();
    m_data.db->exec(QStringLiteral(
        "create table FLAGS (ID integer not null primary key, F1 varchar(1), F3 char(3), N integer)"));
    // Row 1 holds the true value and F3 'SNS'. Row 2 holds the false value and nulls. Row 3 holds
    // lowercase 't' and 'snx'. Row 4 holds 'X', which is neither value, and 'S  '. Row 5 is null
    // throughout.
    m_data.db->exec({QStringLiteral("insert into FLAGS values (1, 'T', 'SNS', 5)"),
                     QStringLiteral("insert into FLAGS values (2, 'F', null, null)"),
                     QStringLiteral("insert into FLAGS values (3, 't', 'snx', null)"),
                     QStringLiteral("insert into FLAGS values (4, 'X', 'S  ', null)"),
                     QStringLiteral("insert into FLAGS values (5, null, null, null)")});
    m_flags = openTable(*m_data.db, QStringLiteral("FLAGS"),
                        {QStringLiteral("F1"), QStringLiteral("F3"), QStringLiteral("N")});
    m_source = std::make_unique<db::DataSource>();
    m_source->setDataSet(m_flags.get());
    m_window = std::make_unique<FormWindow>();
    m_window->resize(300, 200);
    new QLineEdit(m_window.get());
}

void TstZelCheckBox::cleanup()
{
    // Reverse of the links: the boxes point at the source, the source at the data set, and the
    // data set at the database.
    m_window.reset();
    m_source.reset();
    m_flags.reset();
    m_data.reset();
}

TZelCheckBox *TstZelCheckBox::box(const QString &field, int offSet)
{
    auto *b = new TZelCheckBox(m_window.get());
    // Named from the field and offset, for example chkF32 for F3 at offset 2.
    b->setObjectName(QStringLiteral("chk%1%2").arg(field).arg(offSet));
    // Rows 40, 60 and 80 for offsets 1 to 3, so boxes built side by side do not overlap.
    b->move(10, 20 * offSet + 20);
    b->setOffSet(offSet);
    b->setDataSource(m_source.get());
    b->setDataField(field);
    return b;
}

void TstZelCheckBox::moveTo(int id)
{
    // A failed locate is recorded, but QVERIFY returns only from this helper.
    QVERIFY(m_flags->locate(QStringLiteral("ID"), id));
}

void TstZelCheckBox::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstZelCheckBox::defaults()
{
    TZelCheckBox b;
    QCOMPARE(b.DataLength(), 1);
    QCOMPARE(b.OffSet(), 1);
    QCOMPARE(b.ValueForTrue(), QStringLiteral("T"));
    QCOMPARE(b.ValueForFalse(), QStringLiteral("F"));
    QVERIFY(!b.CaseSensitive());
    QVERIFY(b.IsNull());
    QCOMPARE(TCommonProperties::of(&b), b.CommonProperties());
    b.setDataField(QStringLiteral("f1"));
    // The field name is stored in upper case: "f1" reads back as "F1".
    QCOMPARE(b.DataField(), QStringLiteral("F1"));
}

void TstZelCheckBox::display_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("grayed");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("state");
    // Case is ignored unless caseSensitive is set. A value matching neither ValueForTrue nor
    // ValueForFalse, or a null, shows PartiallyChecked only when grayed is allowed, and Unchecked
    // otherwise.
    QTest::newRow("T") << 1 << false << false << int(Qt::Checked);
    QTest::newRow("F") << 2 << false << false << int(Qt::Unchecked);
    QTest::newRow("F, grayed allowed") << 2 << true << false << int(Qt::Unchecked);
    QTest::newRow("t, case ignored") << 3 << false << false << int(Qt::Checked);
    QTest::newRow("t, case sensitive") << 3 << false << true << int(Qt::Unchecked);
    QTest::newRow("t, case sensitive, grayed") << 3 << true << true << int(Qt::PartiallyChecked);
    QTest::newRow("other character") << 4 << false << false << int(Qt::Unchecked);
    QTest::newRow("other character, grayed") << 4 << true << false << int(Qt::PartiallyChecked);
    QTest::newRow("null") << 5 << false << false << int(Qt::Unchecked);
    QTest::newRow("null, grayed") << 5 << true << false << int(Qt::PartiallyChecked);
}

void TstZelCheckBox::display()
{
    QFETCH(int, id);
    QFETCH(bool, grayed);
    QFETCH(bool, caseSensitive);
    QFETCH(int, state);
    TZelCheckBox *b = box(QStringLiteral("F1"));
    b->setAllowGrayed(grayed);
    b->setCaseSensitive(caseSensitive);
    QCOMPARE(b->text(), QStringLiteral("F1")); // the field's display label
    moveTo(id);
    QCOMPARE(int(b->State()), state);
    // Only row 5 has a null F1.
    QCOMPARE(b->IsNull(), id == 5);
}

void TstZelCheckBox::clickWrites_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("grayed");
    QTest::addColumn<QString>("written");
    QTest::newRow("checked to unchecked") << 1 << false << QStringLiteral("F");
    QTest::newRow("unchecked to checked") << 2 << false << QStringLiteral("T");
    QTest::newRow("null to checked") << 5 << false << QStringLiteral("T");
    // Row 4's 'X' shows grayed, and a click goes on to checked, writing 'T'.
    QTest::newRow("grayed to checked") << 4 << true << QStringLiteral("T");
}

void TstZelCheckBox::clickWrites()
{
    QFETCH(int, id);
    QFETCH(bool, grayed);
    QFETCH(QString, written);
    TZelCheckBox *b = box(QStringLiteral("F1"));
    b->setAllowGrayed(grayed);
    showWindow();
    moveTo(id);
    QTest::mouseClick(b, Qt::LeftButton);
    // The click alone puts the data set into Edit and writes the field. Posting and locating the
    // row again proves the value was stored.
    QCOMPARE(m_flags->state(), db::DataSetState::Edit);
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), written);
    QCOMPARE(b->Checked(), written == QStringLiteral("T"));
    QVERIFY(!b->IsNull());
    m_flags->post();
    moveTo(id);
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), written);
}

void TstZelCheckBox::threeBoxesShareOneField()
{
    QList<TZelCheckBox *> boxes;
    for (int offSet = 1; offSet <= 3; ++offSet) {
        TZelCheckBox *b = box(QStringLiteral("F3"), offSet);
        b->setValueForTrue(QStringLiteral("S"));
        b->setValueForFalse(QStringLiteral("N"));
        // Each box reads one character of F3 at its own offset. From 'SNS' they show checked,
        // unchecked, checked.
        b->dataLink().Reset(); // the new values are read at the next display
        boxes << b;
    }
    // first() is expected to land on the row with ID 1, as the states below check.
    m_flags->first();
    showWindow();
    QCOMPARE(boxes[0]->State(), Qt::Checked);
    QCOMPARE(boxes[1]->State(), Qt::Unchecked);
    QCOMPARE(boxes[2]->State(), Qt::Checked);
    QTest::mouseClick(boxes[1], Qt::LeftButton);
    // The click writes 'S' at position 2 only, giving 'SSS'. Every box over the field shows the
    // new value at once.
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString(), QStringLiteral("SSS"));
    QCOMPARE(boxes[0]->State(), Qt::Checked);
    QCOMPARE(boxes[1]->State(), Qt::Checked);
    QCOMPARE(boxes[2]->State(), Qt::Checked);
    QTest::mouseClick(boxes[0], Qt::LeftButton);
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString(), QStringLiteral("NSS"));
    m_flags->post();
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString(), QStringLiteral("NSS"));
}

void TstZelCheckBox::nullFieldReadsBlanks()
{
    TZelCheckBox *third = box(QStringLiteral("F3"), 3);
    third->setValueForTrue(QStringLiteral("S"));
    third->setValueForFalse(QStringLiteral("N"));
    third->dataLink().Reset();
    showWindow();
    moveTo(2);
    // A null field reads as blanks, so this one-character slice is " ", and the box reports null.
    QCOMPARE(third->Slice(), QStringLiteral(" "));
    QVERIFY(third->IsNull());
    QTest::mouseClick(third, Qt::LeftButton);
    // The write fills the missing positions with blanks: 'S' at position 3 gives "  S".
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString(), QStringLiteral("  S"));
    QVERIFY(!third->IsNull());
    // Grayed writes blanks over its own slice only.
    third->setAllowGrayed(true);
    third->setCheckState(Qt::PartiallyChecked);
    // Marking the link modified and updating the record performs the write a click would make.
    // Grayed writes a blank over position 3 only, leaving the field all blanks.
    third->dataLink().setModified(true);
    third->dataLink().UpdateRecord();
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString().trimmed(), QString());
    QCOMPARE(third->Slice(), QStringLiteral(" "));
}

void TstZelCheckBox::bindingErrors_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offSet");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    // F1 is VARCHAR(1) and F3 is CHAR(3). A slice of length 2 at offset 3 needs positions 3 and 4,
    // and offset 2 in F1 is past its only character. The message names the data set, the field and
    // the box.
    QTest::newRow("integer field") << QStringLiteral("N") << 1 << 1
                                   << QStringLiteral(
                                          "Invalid Field Type. DataSet: FLAGS - Field: N - Object: chkBad");
    QTest::newRow("slice past the end")
        << QStringLiteral("F3") << 3 << 2
        << QStringLiteral(
               "Invalid Field Size, OffSet or DataLength property value. DataSet: FLAGS - Field: F3 - "
               "Object: chkBad");
    QTest::newRow("offset past the end")
        << QStringLiteral("F1") << 2 << 1
        << QStringLiteral(
               "Invalid Field Size, OffSet or DataLength property value. DataSet: FLAGS - Field: F1 - "
               "Object: chkBad");
}

void TstZelCheckBox::bindingErrors()
{
    QFETCH(QString, field);
    QFETCH(int, offSet);
    QFETCH(int, length);
    QFETCH(QString, message);
    auto *b = new TZelCheckBox(m_window.get());
    b->setObjectName(QStringLiteral("chkBad"));
    b->setOffSet(offSet);
    b->setDataLength(length);
    // The source is set before the field, so setDataField is the call that binds and first
    // displays the box.
    b->setDataSource(m_source.get());
    // The first display raises it, and so does every later one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Declared inside the loop, so each attempt starts without a message.
        QString raised;
        try {
            if (attempt == 0)
                b->setDataField(field);
            else
                m_flags->next();
        } catch (const db::ProgrammingError &e) {
            raised = QString::fromUtf8(e.what());
        }
        QCOMPARE(raised, message);
    }
}

void TstZelCheckBox::valuesTakeDataLength()
{
    TZelCheckBox b;
    b.setValueForTrue(QStringLiteral("SIM"));
    // Values are cut to DataLength when set: "SIM" with length 1 keeps "S".
    QCOMPARE(b.ValueForTrue(), QStringLiteral("S"));
    b.setDataLength(3);
    QCOMPARE(b.ValueForTrue(), QStringLiteral("S")); // set before the length changed
    b.setValueForFalse(QStringLiteral("NAO!"));
    // "NAO!" with length 3 keeps "NAO".
    QCOMPARE(b.ValueForFalse(), QStringLiteral("NAO"));
}

void TstZelCheckBox::shortValuesReadBack_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("afterClick");
    QTest::addColumn<int>("shownAfterClick");
    // Two-character slices holding one-character values: what a click writes reads back the same.
    QTest::newRow("value and blank") << 4 << int(Qt::Checked) << QStringLiteral("N  ") << int(Qt::Unchecked);
    QTest::newRow("two other characters")
        << 1 << int(Qt::PartiallyChecked) << QStringLiteral("S S") << int(Qt::Checked);
    QTest::newRow("null") << 2 << int(Qt::PartiallyChecked) << QStringLiteral("S  ") << int(Qt::Checked);
}

void TstZelCheckBox::shortValuesReadBack()
{
    QFETCH(int, id);
    QFETCH(int, shown);
    QFETCH(QString, afterClick);
    QFETCH(int, shownAfterClick);
    auto *b = new TZelCheckBox(m_window.get());
    b->setObjectName(QStringLiteral("chkCurto"));
    b->setDataLength(2);
    b->setValueForTrue(QStringLiteral("S"));
    b->setValueForFalse(QStringLiteral("N"));
    b->setAllowGrayed(true);
    b->setDataSource(m_source.get());
    b->setDataField(QStringLiteral("F3"));
    showWindow();
    moveTo(id);
    QCOMPARE(int(b->State()), shown);
    QTest::mouseClick(b, Qt::LeftButton);
    // CHAR(3) reads back without its trailing blanks.
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F3")).asString().leftJustified(3, u' '), afterClick);
    // Reset makes the box read the field again, proving the written slice reads back as the state
    // shown after the click.
    b->dataLink().Reset();
    QCOMPARE(int(b->State()), shownAfterClick);
    m_flags->post();
    moveTo(id);
    QCOMPARE(int(b->State()), shownAfterClick);
}

void TstZelCheckBox::unboundAndClosed()
{
    auto *plain = new TZelCheckBox(m_window.get());
    showWindow();
    // An unbound box toggles as a plain check box does. From grayed, a click goes to checked.
    plain->setChecked(true);
    QVERIFY(plain->Checked());
    QTest::mouseClick(plain, Qt::LeftButton);
    QVERIFY(!plain->Checked());
    plain->setAllowGrayed(true);
    plain->setCheckState(Qt::PartiallyChecked);
    QTest::mouseClick(plain, Qt::LeftButton);
    QCOMPARE(plain->State(), Qt::Checked);

    TZelCheckBox *bound = box(QStringLiteral("F1"));
    moveTo(2);
    QVERIFY(!bound->Checked());
    m_flags->close();
    // Once the data set is closed, setChecked leaves a bound box unchecked.
    bound->setChecked(true);
    QVERIFY(!bound->Checked());
}

void TstZelCheckBox::refusedWriteKeepsFieldState()
{
    TZelCheckBox *b = box(QStringLiteral("F1"));
    // Without auto-edit, the click cannot put the data set into Edit. One error is reported, the
    // box keeps its checked state, the record stays in Browse, and the focus returns to the box.
    m_source->setAutoEdit(false);
    ErrorCatcher errors;
    showWindow();
    // No moveTo here: the row current after opening must hold 'T', as this check proves.
    QVERIFY(b->Checked());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(errors.messages.size(), 1);
    QVERIFY(b->Checked());
    QCOMPARE(m_flags->state(), db::DataSetState::Browse);
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), QStringLiteral("T"));
    QTRY_VERIFY(b->hasFocus());
}

// The keyboard toggles a bound box as the mouse does, and the field follows at once.
void TstZelCheckBox::spaceKeyWrites()
{
    TZelCheckBox *b = box(QStringLiteral("F1"));
    showWindow();
    b->setFocus();
    QTRY_VERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(!b->Checked());
    // The first Space puts the data set into Edit and writes 'F'. The second writes 'T' back.
    QCOMPARE(m_flags->state(), db::DataSetState::Edit);
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), QStringLiteral("F"));
    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(b->Checked());
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), QStringLiteral("T"));
}

// A box over a field that cannot be changed never shows a state the field does not hold.
void TstZelCheckBox::readOnlyFieldKeepsState()
{
    TZelCheckBox *b = box(QStringLiteral("F1"));
    m_flags->fieldByName(QStringLiteral("F1")).setReadOnly(true);
    // Collects any message the refused write raises. The test checks only that neither the click
    // nor Space changes the box or the field.
    ErrorCatcher errors;
    showWindow();
    QVERIFY(b->Checked());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->Checked());
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), QStringLiteral("T"));
    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(b->Checked());
    QCOMPARE(m_flags->fieldByName(QStringLiteral("F1")).asString(), QStringLiteral("T"));
}

QTEST_MAIN(TstZelCheckBox)
#include "tst_zelcheckbox.moc"
