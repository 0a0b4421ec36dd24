#include "dmimportaleilao.h"

#include "app/import/importerror.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "framework/data/zelutils.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "platform/db/currency.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <ibase.h>

namespace {

const QString InsertSql = QStringLiteral(
    " insert into CONTROLE ( LEILAO_DATA, CLI_TIPO_PESSOA, CLI_DOCUMENTO, CLI_NOME, NOTA_NUMERO, "
    "NOTA_MERCADORIA, NOTA_PER_COMISSAO, NOTA_COMISSAO, NOTA_TAXA_ADMIN, NOTA_TOTAL, USUARIOID, "
    "LEILAO_NUMERO ) values ( :LEILAO_DATA, :CLI_TIPO_PESSOA, :CLI_DOCUMENTO, :CLI_NOME, :NOTA_NUMERO, "
    ":NOTA_MERCADORIA, :NOTA_PER_COMISSAO, :NOTA_COMISSAO, :NOTA_TAXA_ADMIN, :NOTA_TOTAL, :USUARIOID, "
    ":LEILAO_NUMERO ) ");

// In the order of TdmImportaLeilao::InsertParam.
const char *const InsertParamNames[] = {
    "LEILAO_DATA",       "CLI_TIPO_PESSOA", "CLI_DOCUMENTO",   "CLI_NOME",   "NOTA_NUMERO", "NOTA_MERCADORIA",
    "NOTA_PER_COMISSAO", "NOTA_COMISSAO",   "NOTA_TAXA_ADMIN", "NOTA_TOTAL", "USUARIOID",   "LEILAO_NUMERO"};

QString auctionNumberText(const TLeilao &note)
{
    return QString::number(note.auctionNumber);
}

static_assert(TdmImportaLeilao::AuctionNumberLength == TLeilao::AuctionNumberLength);

// Whoever wrote the file may still be writing it, or may put another file in its place, while the notes are
// inserted. The notes go in only under the name of the bytes they came from.
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray now = file.readAll();
    return file.error() == QFileDevice::NoError && now == bytes;
}

const QString ImportedSuffix = QStringLiteral("_IMPORTADO");

// The suffix is the only mark an import leaves on its file; a file carrying it holds notes that are in the
// table already. Windows, where the files come from, does not tell upper from lower case in names.
void requireNotImported(const QString &fileName)
{
    if (fileName.endsWith(ImportedSuffix, Qt::CaseInsensitive))
        throw ImportError(
            QStringLiteral(
                "O arquivo %1 já foi importado. Para importá-lo de novo, retire \"_IMPORTADO\" do nome.")
                .arg(QDir::toNativeSeparators(fileName)));
}

// Why a file cannot take its new name, in words the user can act on.
ImportError renameRefused(const QString &fileName, const QString &newName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // The name is held by a file imported earlier under this same name (the file itself is still here: no
    // other user's import took it meanwhile).
    if (QFileInfo(newName).isFile() && QFileInfo::exists(fileName))
        return ImportError(
            QStringLiteral(
                "Um arquivo com o nome %1 já foi importado: a pasta %2 já tem o arquivo %3. Nenhuma "
                "nota foi importada. Se este arquivo é outro leilão, dê a ele outro nome e importe-o "
                "de novo.")
                .arg(QFileInfo(fileName).fileName(), QDir::toNativeSeparators(folder),
                     QFileInfo(newName).fileName()));
    if (!QFileInfo::exists(newName) && !QFileInfo(folder).isWritable())
        return ImportError(
            QStringLiteral(
                "Não é possível renomear o arquivo %1 para %2, porque a pasta %3 não permite gravar. "
                "Nenhuma nota foi importada. Copie o arquivo para uma pasta em que possa gravar e "
                "importe-o de lá.")
                .arg(QDir::toNativeSeparators(fileName), QFileInfo(newName).fileName(),
                     QDir::toNativeSeparators(folder)));
    return ImportError(
        QStringLiteral("Não foi possível renomear o arquivo %1 para %2. Nenhuma nota foi importada. "
                       "Verifique se já existe um arquivo com esse nome ou se o arquivo está sendo "
                       "importado por outro usuário.")
            .arg(QDir::toNativeSeparators(fileName), QFileInfo(newName).fileName()));
}

// Refused before the first note goes in, rather than after the whole file; the rename itself still decides.
void requireRenamable(const QString &fileName, const QString &newName)
{
    if (QFileInfo::exists(newName) || !QFileInfo(QFileInfo(fileName).absolutePath()).isWritable())
        throw renameRefused(fileName, newName);
}

// The columns of CONTROLE as the file names the fields they come from.
QString noteColumnLabel(const QString &table, const QString &column)
{
    if (!table.isEmpty() && table.compare(QLatin1String("CONTROLE"), Qt::CaseInsensitive) != 0)
        return {};
    static const QHash<QString, QString> labels{
        {QStringLiteral("LEILAO_DATA"), QStringLiteral("data do leilão")},
        {QStringLiteral("LEILAO_NUMERO"), QStringLiteral("número do leilão")},
        {QStringLiteral("CLI_TIPO_PESSOA"), QStringLiteral("tipo de pessoa")},
        {QStringLiteral("CLI_DOCUMENTO"), QStringLiteral("documento do cliente")},
        {QStringLiteral("CLI_NOME"), QStringLiteral("nome do cliente")},
        {QStringLiteral("NOTA_NUMERO"), QStringLiteral("número da nota")},
        {QStringLiteral("NOTA_MERCADORIA"), QStringLiteral("valor da mercadoria")},
        {QStringLiteral("NOTA_PER_COMISSAO"), QStringLiteral("percentual de comissão")},
        {QStringLiteral("NOTA_COMISSAO"), QStringLiteral("valor da comissão")},
        {QStringLiteral("NOTA_TAXA_ADMIN"), QStringLiteral("taxa administrativa")},
        {QStringLiteral("NOTA_TOTAL"), QStringLiteral("total da nota")},
        {QStringLiteral("USUARIOID"), QStringLiteral("usuário")},
    };
    return labels.value(column.toUpper());
}

// The engine's refusal of the note of a line (line 0: of the import's transaction as a whole, its start or
// its commit) told to the user; the engine's own text stays beside it for the details and the log.
db::DatabaseError toldRefusal(const db::DatabaseError &e, qsizetype line, int noteNumber)
{
    using Controller = TClsSpockDBFormController;
    const QString nothing = QStringLiteral(" Nenhuma nota foi importada.");
    if (e.isConnectionLost())
        return e.withMessage(
            QStringLiteral("A conexão com o servidor foi perdida durante a importação e nenhuma "
                           "nota foi importada. Saia, entre no sistema novamente e importe o "
                           "arquivo de novo."));
    // A database that cannot be written refuses every note alike: the first one is no more at fault.
    if (e.hasCode(isc_read_only_database) || e.hasCode(isc_io_write_err) || e.hasCode(isc_io_error))
        line = 0;
    const QString which = line > 0 ? QStringLiteral("Linha %1: a nota %2 não foi gravada")
                                         .arg(QString::number(line), QString::number(noteNumber))
                                   : QStringLiteral("As notas do arquivo não foram gravadas");
    // A key that another user's unfinished work holds may still come free; one already stored will not.
    if (e.isLockConflict())
        return e.withMessage(
            which + QStringLiteral(" porque outro usuário está gravando os mesmos dados neste momento.") +
            nothing + QStringLiteral(" Importe o arquivo novamente em instantes."));
    if (e.isDuplicateKey()) {
        const QString what = Controller::RepeatedValuesText(
            Controller::DuplicateValues(e.engineMessage(), nullptr, noteColumnLabel));
        return e.withMessage(which + QStringLiteral(": já existe um registro com ") + what + u'.' + nothing);
    }
    if (const std::optional<QString> text = Controller::AuthoredText(e)) {
        QString told = text->trimmed();
        if (!told.endsWith(u'.') && !told.endsWith(u'!') && !told.endsWith(u'?'))
            told += u'.';
        const QString where = line > 0 ? QStringLiteral("Linha %1, nota %2: ")
                                             .arg(QString::number(line), QString::number(noteNumber))
                                       : QString();
        return e.withMessage(where + told + nothing);
    }
    const QString reason = Controller::EngineRefusalReason(e, nullptr, noteColumnLabel);
    if (!reason.isEmpty())
        return e.withMessage(which + QStringLiteral(": ") + reason + u'.' + nothing);
    return e.withMessage(which + QStringLiteral(" por um erro do banco de dados (veja os detalhes).") +
                         nothing);
}

db::Database *publishedDatabase()
{
    return MainConnection::database();
}

// What sets one note apart from another of the same auction. The auction number is compared as a number and
// the document by its digits: the note entry window may have stored them with leading zeros or punctuation.
QString noteKey(const QDate &date, qint64 auction, qint64 note, const QString &document, qint64 total)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(date.toJulianDay())
        .arg(auction)
        .arg(note)
        .arg(document)
        .arg(total);
}

int loggedInUser()
{
    const TZelSQLGlobals *globals = MainConnection::globals();
    return globals ? globals->UsuarioID() : 0;
}

} // namespace

TdmImportaLeilao::TdmImportaLeilao(QObject *parent)
    : TdmImportaLeilao(publishedDatabase(), loggedInUser(), parent)
{}

TdmImportaLeilao::TdmImportaLeilao(db::Database *database, int usuarioId, QObject *parent)
    : TClsDataModule(parent), m_database(database), m_usuarioId(usuarioId)
{
    m_transaction.setObjectName(QStringLiteral("ZelTransaction"));
    m_transaction.setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    // Whatever is left uncommitted belongs to an import that failed.
    m_transaction.setDefaultAction(db::EndAction::Rollback);
    if (m_database)
        m_transaction.setDefaultDatabase(m_database);
    m_sql.setDatabase(m_database);
    m_sql.setTransaction(&m_transaction);
}

TdmImportaLeilao::~TdmImportaLeilao()
{
    rollbackQuietly();
}

QString TdmImportaLeilao::ImportedFileName(const QString &fileName)
{
    return fileName + ImportedSuffix;
}

bool TdmImportaLeilao::CheckFile()
{
    m_checked = {};
    m_checkedFile.reset();
    LeilaoFile file = LeilaoFile::load(m_fileName);
    requireNotImported(m_fileName);
    const qsizetype lineCount = m_progress ? file.lineCount() : 0;
    qsizetype line = 0;
    reportProgress(Step::Checking, line, lineCount);
    const LeilaoFileTotals totals = file.totals([&](const TLeilao &) {
        if (++line % ProgressInterval == 0 || line == lineCount)
            reportProgress(Step::Checking, line, lineCount);
    });
    // A file that does not close with its totals record passes here and is refused by the import pass,
    // which rolls back whatever it inserted.
    LeilaoFile::compareTotals(totals);
    m_checked = totals;
    // The import pass inserts these very bytes, and makes sure the file still holds them when it renames it.
    m_checkedFile.emplace(std::move(file));
    m_checkedName = m_fileName;
    return true;
}

bool TdmImportaLeilao::ImportFile()
{
    m_importedCount = 0;
    m_importedTotal = 0;
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return false;
    if (!m_database)
        throw db::ProgrammingError(QStringLiteral("TdmImportaLeilao: no database connection"));
    if (m_usuarioId <= 0)
        throw db::ProgrammingError(QStringLiteral("TdmImportaLeilao: no user to stamp the notes with"));
    requireNotImported(m_fileName);
    const QString newName = ImportedFileName(m_fileName);
    requireRenamable(m_fileName, newName);

    if (!m_database->isConnected())
        m_database->open();
    int count = 0;
    qint64 sum = 0;
    try {
        m_transaction.start();
        const bool checked = m_checkedFile && m_checkedName == m_fileName;
        const LeilaoFile file = checked ? *m_checkedFile : LeilaoFile::load(m_fileName);
        TLeilao::RecordType lastType = TLeilao::RecordType::Ignored;
        TLeilao checkRecord;
        bool sumOverflows = false;
        const qsizetype lineCount = m_progress ? file.lineCount() : 0;
        reportProgress(Step::Importing, 0, lineCount);
        file.forEachRecord([&](const TLeilao &record, qsizetype line) {
            lastType = record.recordType;
            if (record.recordType == TLeilao::RecordType::Note) {
                try {
                    InsertNote(record);
                } catch (const db::DatabaseError &e) {
                    throw toldRefusal(e, line, record.noteNumber);
                }
                if (!sumOverflows && __builtin_add_overflow(sum, record.noteTotal, &sum))
                    sumOverflows = true;
                ++count;
            } else if (record.recordType == TLeilao::RecordType::Totals) {
                checkRecord = record;
            }
            if (line % ProgressInterval == 0 || line == lineCount)
                reportProgress(Step::Importing, line, lineCount);
        });
        // The check record must close the file: anything after it may be part of a second file appended
        // by mistake, or the rest of a cut one.
        if (lastType != TLeilao::RecordType::Totals || sumOverflows || checkRecord.checkTotal != sum ||
            checkRecord.checkCount != count)
            throw ImportError(QStringLiteral("Registro de checagem não confere com os leilões."));
        // The file takes its new name before the notes are committed. Renamed after the commit, a file
        // that cannot take the name (an earlier file holds it, or another user's import of the same file
        // renamed it meanwhile) would keep notes that are stored already under a name that can be imported
        // again. QFile::rename never replaces an existing file, so an earlier file of that name survives.
        if (!QFile::rename(m_fileName, newName))
            throw renameRefused(m_fileName, newName);
        // Compared after the rename, the bytes are those of the file that now carries the new name, whichever
        // file that is.
        if (!holdsExactly(newName, file.bytes())) {
            if (!QFile::rename(newName, m_fileName))
                throw ImportError(
                    QStringLiteral("O arquivo %1 foi alterado durante a importação e ficou com o nome %2. "
                                   "Nenhuma nota foi importada. Retire \"_IMPORTADO\" do nome antes de "
                                   "importá-lo de novo.")
                        .arg(QDir::toNativeSeparators(m_fileName), QFileInfo(newName).fileName()));
            throw ImportError(
                QStringLiteral("O arquivo %1 foi alterado durante a importação. Nenhuma nota foi "
                               "importada; importe-o de novo.")
                    .arg(QDir::toNativeSeparators(m_fileName)));
        }
        try {
            m_transaction.commit();
        } catch (...) {
            // Nothing was stored: the file must stay importable under its own name.
            if (!QFile::rename(newName, m_fileName))
                throw ImportError(
                    QStringLiteral("Nenhuma nota do arquivo %1 foi importada, mas ele ficou com o nome %2. "
                                   "Retire \"_IMPORTADO\" do nome antes de importá-lo de novo.")
                        .arg(QDir::toNativeSeparators(m_fileName), QFileInfo(newName).fileName()));
            throw;
        }
    } catch (const db::DatabaseError &e) {
        rollbackQuietly();
        // A note's refusal is told already, with its line.
        if (e.message() != e.engineMessage())
            throw;
        throw toldRefusal(e, 0, 0);
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    m_importedCount = count;
    m_importedTotal = sum;
    return true;
}

int TdmImportaLeilao::StoredNotes()
{
    if (!m_database)
        throw db::ProgrammingError(QStringLiteral("TdmImportaLeilao: no database connection"));
    const bool checked = m_checkedFile && m_checkedName == m_fileName;
    const LeilaoFile file = checked ? *m_checkedFile : LeilaoFile::load(m_fileName);
    // Reported as the end of the validation pass, which this search belongs to for the user: a large file
    // keeps the window painting and the import can still be cancelled.
    const qsizetype lineCount = m_progress ? file.lineCount() : 0;
    qsizetype steps = 0;
    const auto tick = [&] {
        if (++steps % ProgressInterval == 0)
            reportProgress(Step::Checking, lineCount, lineCount);
    };
    QHash<QString, int> wanted;
    QDate first;
    QDate last;
    file.forEachRecord([&](const TLeilao &record, qsizetype) {
        tick();
        if (record.recordType != TLeilao::RecordType::Note)
            return;
        ++wanted[noteKey(record.auctionDate, record.auctionNumber, record.noteNumber, record.documentDigits(),
                         record.noteTotal)];
        if (!first.isValid() || record.auctionDate < first)
            first = record.auctionDate;
        if (!last.isValid() || record.auctionDate > last)
            last = record.auctionDate;
    });
    if (wanted.isEmpty())
        return 0;

    if (!m_database->isConnected())
        m_database->open();
    db::Transaction transaction;
    transaction.setDefaultDatabase(m_database);
    transaction.setParams({QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                           QStringLiteral("nowait"), QStringLiteral("read")});
    transaction.setDefaultAction(db::EndAction::Rollback);
    transaction.start();
    db::Statement select(m_database, &transaction);
    // One pass over the file's dates, rather than one question per note.
    select.setSql(QStringLiteral("select LEILAO_DATA, LEILAO_NUMERO, NOTA_NUMERO, CLI_DOCUMENTO, NOTA_TOTAL "
                                 "from CONTROLE where LEILAO_DATA >= :INICIO and LEILAO_DATA <= :FIM"));
    select.param(QStringLiteral("INICIO")).setDate(first);
    select.param(QStringLiteral("FIM")).setDate(last);
    select.execute();
    int stored = 0;
    while (select.next()) {
        tick();
        const db::Column auctionColumn = select.field(1);
        const db::Column noteColumn = select.field(2);
        const db::Column totalColumn = select.field(4);
        if (auctionColumn.isNull() || noteColumn.isNull() || totalColumn.isNull())
            continue;
        bool numeric = false;
        const qint64 auction = auctionColumn.asString().trimmed().toLongLong(&numeric);
        if (!numeric)
            continue;
        const auto it = wanted.find(noteKey(select.field(0).asDate(), auction, noteColumn.asInt64(),
                                            ZelUtils::OnlyDigits(select.field(3).asString()),
                                            totalColumn.asCurrency().ticks()));
        if (it == wanted.end() || it.value() == 0)
            continue;
        --it.value();
        ++stored;
    }
    select.close();
    transaction.commit();
    return stored;
}

QString TdmImportaLeilao::StoredNotesText(const QString &fileName, int stored, int noteCount)
{
    // One arg() call: a name holding "%2" must not be taken for a place of the text.
    const QString file = QDir::toNativeSeparators(fileName);
    const QString same = QStringLiteral(", com a mesma data e o mesmo número de leilão, número de nota, "
                                        "documento e total");
    if (noteCount == 1 && stored >= 1)
        return QStringLiteral(
                   "A nota do arquivo %1 já está gravada%2: o arquivo parece já ter sido importado. "
                   "Importá-lo de novo grava a nota uma segunda vez.")
            .arg(file, same);
    if (stored >= noteCount)
        return QStringLiteral("As %1 notas do arquivo %2 já estão gravadas%3: o arquivo parece já ter sido "
                              "importado. Importá-lo de novo grava cada nota uma segunda vez.")
            .arg(QString::number(noteCount), file, same);
    if (stored == 1)
        return QStringLiteral("1 das %1 notas do arquivo %2 já está gravada%3. Importar o arquivo grava essa "
                              "nota uma segunda vez.")
            .arg(QString::number(noteCount), file, same);
    return QStringLiteral("%1 das %2 notas do arquivo %3 já estão gravadas%4. Importar o arquivo grava essas "
                          "notas uma segunda vez.")
        .arg(QString::number(stored), QString::number(noteCount), file, same);
}

void TdmImportaLeilao::reportProgress(Step step, qsizetype line, qsizetype lineCount) const
{
    if (m_progress && !m_progress(step, line, lineCount))
        throw db::SilentAbort();
}

void TdmImportaLeilao::prepareInsert()
{
    if (!m_sql.database())
        throw db::ProgrammingError(QStringLiteral("TdmImportaLeilao: no database connection"));
    m_sql.close();
    m_sql.setSql(InsertSql);
    m_sql.prepare();
    for (int i = 0; i < InsertParamCount; ++i)
        m_params[size_t(i)] = &m_sql.param(QString::fromLatin1(InsertParamNames[i]));
}

void TdmImportaLeilao::InsertNote(const TLeilao &note)
{
    RequireAuctionNumberFits(note.auctionNumber, note.noteNumber);
    if (!m_sql.isPrepared() || m_sql.sql() != InsertSql)
        prepareInsert();
    m_params[LeilaoData]->setDate(note.auctionDate);
    m_params[CliTipoPessoa]->setInteger(note.personType());
    m_params[CliDocumento]->setString(note.documentDigits());
    m_params[CliNome]->setString(note.name);
    m_params[NotaNumero]->setInteger(note.noteNumber);
    m_params[NotaMercadoria]->setCurrency(db::Currency::fromTicks(note.merchandise));
    m_params[NotaPerComissao]->setCurrency(db::Currency::fromTicks(note.commissionRate));
    m_params[NotaComissao]->setCurrency(db::Currency::fromTicks(note.commission));
    m_params[NotaTaxaAdmin]->setCurrency(db::Currency::fromTicks(note.adminFee));
    m_params[NotaTotal]->setCurrency(db::Currency::fromTicks(note.noteTotal));
    m_params[UsuarioId]->setInteger(m_usuarioId);
    m_params[LeilaoNumero]->setString(auctionNumberText(note));
    // Running an insert leaves no cursor open; execute() closes any before it runs.
    m_sql.execute();
}

void TdmImportaLeilao::rollbackQuietly() noexcept
{
    if (!m_transaction.isActive())
        return;
    try {
        m_transaction.rollback();
    } catch (...) {
        // The connection may be gone; the engine then drops the transaction's work by itself.
    }
}
