// Times the note entry window against the database work under it and prints
//   bench notes_open_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
//   bench notes_post_<n> ours_ms=<n> raw_ms=<n> ratio=<ours/raw>
// open, ours: build the note window on a month holding <n> notes, show it and wait until its grid has
// painted its first page. raw: the window's month select alone on a statement, fetching as many rows as
// the window's data set had fetched.
// post, ours: <n> notes through the note window's controller (new record with the 5 % preset, the fields
// set, the amounts worked out, the note rules with their duplicate look-up, the activity-log row, commit
// retaining after each). raw: the same inserts, each with its log row and its two generator values, on
// prepared statements, commit retaining after each. The same notes typed into the shown window, edit
// controls and all, print as "info notes_post_window_<n>".
// Options: --rows <n> (20000), --posts <n> (1000), --rounds <n> (3). Best of the rounds per side.
// Also prints the time of the statements a save through the window sends, alone (the floor of the
// window's ratio). --trace prints the client events of three posts through the window instead.

#include "app/data/dmcommon.h"
#include "app/data/dmleilao.h"
#include "app/forms/frmlancanotas.h"
#include "app/rules/evallancnotas.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/data/clsdatamodule.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/db/trace.h"
#include "platform/db/transaction.h"

#include "benchsupport.h"
#include "sessiontestsupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

const QString kSelect = QStringLiteral("select * from CONTROLE where LEILAO_DATA >= :DATA_INI and "
                                       "LEILAO_DATA <= :DATA_FIM order by LEILAO_DATA");

void fill(db::Database &database, int rows)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                             "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, "
                             "NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (:ID, :D, :N, 1, "
                             ":DOC, :NOME, :ID, :M, 5, :C, 10, :T, 1)"));
    for (int i = 1; i <= rows; ++i) {
        st.param(QStringLiteral("ID")).setInteger(i);
        st.param(QStringLiteral("D")).setDate(QDate(2008, 2, 1 + i % 29));
        st.param(QStringLiteral("N")).setString(QStringLiteral("L%1").arg(i % 97));
        st.param(QStringLiteral("DOC")).setString(QString::number(52998224725LL + i));
        st.param(QStringLiteral("NOME")).setString(QStringLiteral("CLIENTE NÚMERO %1 DA SILVA").arg(i));
        st.param(QStringLiteral("M")).setDouble(1000.0 + i);
        st.param(QStringLiteral("C")).setDouble((1000.0 + i) * 0.05);
        st.param(QStringLiteral("T")).setDouble((1000.0 + i) * 1.05 + 10);
        st.execute();
    }
    st.close();
    tr.commit();
    bench::execDdl(database, QStringLiteral("set generator GEN_CONTROLE_ID to %1").arg(rows));
}

qint64 openOurs(int &fetched)
{
    QElapsedTimer timer;
    timer.start();
    auto w = std::make_unique<TfrmLancaNotas>();
    w->edtDataRef()->setData(QDate(2008, 2, 15));
    w->ShowForm();
    w->Logic()->WaitWhileBusy();
    w->GridActiveDataSet()->viewport()->repaint();
    QApplication::processEvents();
    const qint64 ns = timer.nsecsElapsed();
    fetched = dmLeilao->CONTROLE->fetchedCount();
    w->close();
    w.reset();
    return ns;
}

qint64 openRaw(db::Database &database, int fetch)
{
    QElapsedTimer timer;
    timer.start();
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    db::Statement st(&database, &tr);
    st.setSql(kSelect);
    st.param(QStringLiteral("DATA_INI")).setDate(QDate(2008, 2, 1));
    st.param(QStringLiteral("DATA_FIM")).setDate(QDate(2008, 2, 29));
    st.execute();
    int n = 0;
    while (n < fetch && st.next()) {
        for (int c = 0; c < st.columnCount(); ++c)
            st.field(c).asString();
        ++n;
    }
    st.close();
    tr.commit();
    return timer.nsecsElapsed();
}

/// What a person types into a new note, the percentage and what is worked out from it aside.
void fillNote(TZelDataSet &ds, int number, int merchandise)
{
    ds.fieldByName(QStringLiteral("LEILAO_DATA")).setAsDate(QDate(2008, 2, 20));
    ds.fieldByName(QStringLiteral("LEILAO_NUMERO")).setAsString(QStringLiteral("L-9"));
    ds.fieldByName(QStringLiteral("CLI_TIPO_PESSOA")).setAsInteger(1);
    ds.fieldByName(QStringLiteral("CLI_DOCUMENTO")).setAsString(QStringLiteral("52998224725"));
    ds.fieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("DIEGO"));
    ds.fieldByName(QStringLiteral("NOTA_NUMERO")).setAsInteger(number);
    ds.fieldByName(QStringLiteral("NOTA_MERCADORIA")).setAsCurrency(db::Currency::fromUnits(merchandise));
    ds.fieldByName(QStringLiteral("NOTA_TAXA_ADMIN")).setAsCurrency(db::Currency::fromUnits(10));
}

[[gnu::noinline]] qint64 postOurs(int posts, int firstNumber)
{
    auto w = std::make_unique<TfrmLancaNotas>();
    w->edtDataRef()->setData(QDate(2008, 2, 15));
    w->ShowForm();
    w->Logic()->WaitWhileBusy();
    // A finding would wait for a person; here it ends the run.
    w->Logic()->ShowConsistencies = [](TZelEvaluate &) { return false; };
    TZelDataSet *ds = dmLeilao->CONTROLE;
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer part;
    qint64 typing = 0;
    for (int i = 0; i < posts; ++i) {
        part.start();
        w->NewRecord();
        fillNote(*ds, firstNumber + i, 1000 + i);
        // What leaving the percentage edit does.
        w->ValorComissao();
        typing += part.nsecsElapsed();
        if (!w->Logic()->SaveAction())
            throw std::runtime_error("a note was refused");
    }
    const qint64 ns = timer.nsecsElapsed();
    std::printf("info post_round new_record_and_fields_ms=%lld save_ms=%lld\n", typing / 1000000,
                (ns - typing) / 1000000);
    w->close();
    return ns;
}

/// The note window's logic without the window: the same controller, data set, rules, log row, amounts and
/// commit retaining, but no edit controls to show each value. What the window costs above this is what its
/// controls do to display a note. Out of line, as the other measured runs, so that a profiler can single
/// each of them out.
[[gnu::noinline]] qint64 postController(int posts, int firstNumber)
{
    db::Transaction tr;
    tr.setDefaultDatabase(MainConnection::database());
    tr.setDefaultAction(db::EndAction::RollbackRetaining);
    tr.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    TClsSpockDBFormController logic;
    logic.setFormName(QStringLiteral("frmLancaNotas"));
    logic.setCaptionPrefix(QStringLiteral("Cadastro de "));
    logic.setCaptionSing(QStringLiteral("Lançamento de Nota"));
    logic.setCaptionPlur(QStringLiteral("Lançamento de Notas"));
    logic.setGenderCad(TClsSpockDBFormController::gnFemale);
    logic.ZELEVALUATE->GetEvalClass = [](TEvalClass &c) { c = EvalClassOf<TEvalLancNotas>(); };
    logic.ShowConsistencies = [](TZelEvaluate &) { return false; };
    TZelDataSet *ds = dmLeilao->CONTROLE;
    db::DataSource source;
    source.setDataSet(ds);
    // The amounts follow the fields as in the window: commission on the percentage, total on any amount.
    QObject::connect(&source, &db::DataSource::dataChanged, &logic, [ds](db::Field *field) {
        if (!field || !ds->isEditing())
            return;
        const auto amount = [ds](const char *name) {
            return ds->fieldByName(QLatin1String(name)).asCurrency();
        };
        const QString name = field->fieldName();
        if (name == QLatin1String("NOTA_PER_COMISSAO") || name == QLatin1String("NOTA_MERCADORIA"))
            ds->fieldByName(QStringLiteral("NOTA_COMISSAO"))
                .setAsCurrency(
                    TfrmLancaNotas::Commission(amount("NOTA_MERCADORIA"), amount("NOTA_PER_COMISSAO")));
        if (name != QLatin1String("NOTA_TOTAL") && name != QLatin1String("NOTA_PER_COMISSAO"))
            ds->fieldByName(QStringLiteral("NOTA_TOTAL"))
                .setAsCurrency(TfrmLancaNotas::Total(amount("NOTA_MERCADORIA"), amount("NOTA_COMISSAO"),
                                                     amount("NOTA_TAXA_ADMIN")));
    });
    logic.setActiveTransaction(&tr);
    logic.SetActiveDataSource(&source);
    if (!logic.Show())
        throw std::runtime_error("the note data set did not open");
    logic.WaitWhileBusy();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < posts; ++i) {
        logic.NewAction();
        ds->fieldByName(QStringLiteral("NOTA_PER_COMISSAO")).setAsCurrency(db::Currency::fromUnits(5));
        fillNote(*ds, firstNumber + i, 1000 + i);
        if (!logic.SaveAction())
            throw std::runtime_error("a note was refused");
    }
    const qint64 ns = timer.nsecsElapsed();
    logic.FormClose();
    return ns;
}

/// The generator, log row and note insert of one raw save, on statements prepared once.
class RawNoteInserts
{
public:
    RawNoteInserts(db::Database &database, db::Transaction &tr)
        : m_id(&database, &tr), m_log(&database, &tr), m_note(&database, &tr)
    {
        m_id.setSql(QStringLiteral("select gen_id(GEN_CONTROLE_ID, 1) from rdb$database"));
        m_note.setSql(
            QStringLiteral("insert into CONTROLE (ID, LEILAO_DATA, LEILAO_NUMERO, CLI_TIPO_PESSOA, "
                           "CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, NOTA_MERCADORIA, NOTA_PER_COMISSAO, "
                           "NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID) values (:ID, :D, 'L-9', "
                           "1, '52998224725', 'DIEGO', :NOTA, :M, 5, :C, 10, :T, 1)"));
        m_log.setSql(
            QStringLiteral("insert into USUARIO_LOG (USUARIOID, MODULOID, TABLEID, FORMNAME, TELA, LOG) "
                           "values (1, 1, :TABLEID, 'frmLancaNotas', 'Cadastro de Lançamento de Notas', "
                           "'Registro Inserido.')"));
    }

    int nextId()
    {
        m_id.execute();
        m_id.next();
        const int id = m_id.field(0).asInteger();
        m_id.close();
        return id;
    }

    /// The log row, then note \a i of the round with the number given.
    void insert(int id, int number, int i)
    {
        m_log.param(QStringLiteral("TABLEID")).setInteger(id);
        m_log.execute();
        m_note.param(QStringLiteral("ID")).setInteger(id);
        m_note.param(QStringLiteral("D")).setDate(QDate(2008, 2, 20));
        m_note.param(QStringLiteral("NOTA")).setInteger(number);
        m_note.param(QStringLiteral("M")).setDouble(1000 + i);
        m_note.param(QStringLiteral("C")).setDouble((1000 + i) * 0.05);
        m_note.param(QStringLiteral("T")).setDouble((1000 + i) * 1.05 + 10);
        m_note.execute();
    }

private:
    db::Statement m_id, m_log, m_note;
};

[[gnu::noinline]] qint64 postRaw(db::Database &database, int posts, int firstNumber)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    QElapsedTimer timer;
    timer.start();
    RawNoteInserts inserts(database, tr);
    for (int i = 0; i < posts; ++i) {
        inserts.insert(inserts.nextId(), firstNumber + i, i);
        tr.commitRetaining();
    }
    const qint64 ns = timer.nsecsElapsed();
    tr.commit();
    return ns;
}

/// The statements a save through the window sends, alone, on prepared statements: the savepoint around the
/// save, the generator, the duplicate-number look-up of the note rules, the log row, the note and the
/// savepoint's release, then commit retaining. What the window costs above this is its own work.
qint64 postWindowStatements(db::Database &database, int posts, int firstNumber)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    QElapsedTimer timer;
    timer.start();
    db::Statement savepoint(&database, &tr);
    savepoint.setSql(QStringLiteral("savepoint ZEL_FORM_WORK"));
    db::Statement release(&database, &tr);
    release.setSql(QStringLiteral("release savepoint ZEL_FORM_WORK only"));
    db::Statement duplicate(&database, &tr);
    duplicate.setSql(QStringLiteral("SELECT COUNT(*) FROM CONTROLE WHERE  ( NOTA_NUMERO = :NOTA_NUMERO ) "));
    RawNoteInserts inserts(database, tr);
    for (int i = 0; i < posts; ++i) {
        savepoint.execute();
        const int id = inserts.nextId();
        duplicate.param(QStringLiteral("NOTA_NUMERO")).setInteger(firstNumber + i);
        duplicate.execute();
        duplicate.next();
        duplicate.close();
        inserts.insert(id, firstNumber + i, i);
        release.execute();
        tr.commitRetaining();
    }
    const qint64 ns = timer.nsecsElapsed();
    tr.commit();
    return ns;
}

/// The duplicate-number look-up the note rules run before each save, alone: prepared afresh each time, as
/// the rule does.
qint64 duplicateLookUps(db::Database &database, int count)
{
    db::Transaction tr;
    bench::startReadCommitted(tr, database);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        db::Statement st(&database, &tr);
        st.setSql(QStringLiteral("SELECT COUNT(*) FROM CONTROLE WHERE  ( NOTA_NUMERO = :NOTA_NUMERO ) "));
        st.param(QStringLiteral("NOTA_NUMERO")).setInteger(5000000 + i);
        st.execute();
        st.next();
        st.close();
    }
    const qint64 ns = timer.nsecsElapsed();
    tr.commit();
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::prepareWindowRun(home, "bench_notes"))
        return 1;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("rows"), QStringLiteral("notes in the month"), QStringLiteral("n"),
                      QStringLiteral("20000")});
    parser.addOption({QStringLiteral("posts"), QStringLiteral("notes posted"), QStringLiteral("n"),
                      QStringLiteral("1000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("rounds per side"), QStringLiteral("n"),
                      QStringLiteral("3")});
    parser.addOption(
        {QStringLiteral("trace"), QStringLiteral("print the statements of three posts and stop")});
    parser.process(app);
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    const int posts = parser.value(QStringLiteral("posts")).toInt();
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();
    try {
        SchemaTemplate schema;
        const QString path = schema.copy(QStringLiteral("notes.fdb"));
        bench::disableForcedWrites(path);
        auto module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
        module->dbMain->setDatabaseName(path);
        module->dbMain->open();
        fill(*module->dbMain, rows);
        module->ZelSQLGlobals->setUsuarioID(1);
        module->ZelSQLGlobals->setUsuario(QStringLiteral("OPERADOR"));
        module->ZelSQLGlobals->setModuloID(1);
        std::unique_ptr<TdmCommon> common(TClsDataModule::create<TdmCommon>());
        dmCommon = common.get();
        std::unique_ptr<TdmLeilao> leilao(TClsDataModule::create<TdmLeilao>());
        dmLeilao = leilao.get();

        qint64 ours = std::numeric_limits<qint64>::max();
        qint64 raw = ours;
        int fetched = 0;
        for (int r = 0; r < rounds; ++r) {
            ours = qMin(ours, openOurs(fetched));
            raw = qMin(raw, openRaw(*module->dbMain, fetched));
        }
        bench::reportNanoseconds(QStringLiteral("notes_open_%1").arg(rows), ours, raw);
        std::printf("info rows_fetched_by_window=%d\n", fetched);
        std::fflush(stdout);

        if (parser.isSet(QStringLiteral("trace"))) {
            module->dbMain->setTraceFlags(db::AllTraceFlags);
            db::TraceMonitors::add([](db::TraceFlag f, const QString &t, const QDateTime &) {
                std::printf("trace %d %s\n", int(f), qPrintable(t.left(150)));
            });
            postOurs(3, 900000);
            return 0;
        }
        ours = raw = std::numeric_limits<qint64>::max();
        int number = 1000000;
        for (int r = 0; r < rounds; ++r) {
            ours = qMin(ours, postOurs(posts, number));
            number += posts;
            raw = qMin(raw, postRaw(*module->dbMain, posts, number));
            number += posts;
        }
        qint64 logic = std::numeric_limits<qint64>::max();
        for (int r = 0; r < rounds; ++r) {
            logic = qMin(logic, postController(posts, number));
            number += posts;
        }
        bench::reportNanoseconds(QStringLiteral("notes_post_%1").arg(posts), logic, raw);
        // The same notes typed into the shown window: the controller's work plus what its edit controls do to
        // show every value.
        std::printf("info notes_post_window_%d ours_ms=%lld ratio=%.2f\n", posts, ours / 1000000,
                    double(ours) / double(raw));
        qint64 statements = std::numeric_limits<qint64>::max();
        for (int r = 0; r < rounds; ++r) {
            statements = qMin(statements, postWindowStatements(*module->dbMain, posts, number));
            number += posts;
        }
        std::printf("info window_statements_alone_ms=%lld ratio_to_raw=%.2f\n", statements / 1000000,
                    double(statements) / double(raw));
        std::printf("info duplicate_lookups_%d_ms=%lld\n", posts,
                    duplicateLookUps(*module->dbMain, posts) / 1000000);

        dmLeilao = nullptr;
        dmCommon = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_notes: %s\n", e.what());
        return 1;
    }
    return 0;
}
