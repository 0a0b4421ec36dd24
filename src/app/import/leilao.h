#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

/// One parsed line of an auction import file: a note (type 1), the totals record (type 2) or an ignored line.
/// Amounts are currency values in ten-thousandths of a real (R$ 100,00 is 1000000).
struct TLeilao
{
    enum class RecordType { Ignored = 0, Note = 1, Totals = 2 };

    /// Every record of type 1 or 2 has exactly this many characters.
    static constexpr qsizetype LineLength = 168;
    /// The text LEILAO_NUMERO holds at most; the file gives auction numbers ten digits.
    static constexpr int AuctionNumberLength = 8;
    /// The auction numbers whose decimal text fits LEILAO_NUMERO: eight digits, or a minus sign and seven.
    static constexpr qint64 MaxAuctionNumber = 99'999'999;
    static constexpr qint64 MinAuctionNumber = -9'999'999;

    RecordType recordType = RecordType::Ignored;

    // Type 1, one auction note; the CONTROLE column each value goes to is named alongside.
    QDate auctionDate;         // LEILAO_DATA
    int auctionNumber = 0;     // LEILAO_NUMERO, as its decimal text
    QString document;          // trimmed, as written; see personType() and documentDigits()
    QString name;              // CLI_NOME, trimmed, case kept
    int noteNumber = 0;        // NOTA_NUMERO
    qint64 merchandise = 0;    // NOTA_MERCADORIA
    qint64 commissionRate = 0; // NOTA_PER_COMISSAO (5,00 % is 50000)
    qint64 commission = 0;     // NOTA_COMISSAO
    qint64 adminFee = 0;       // NOTA_TAXA_ADMIN
    qint64 noteTotal = 0;      // NOTA_TOTAL

    // Type 2, the totals record closing the file.
    qint64 checkCount = 0; // number of type-1 records the file should hold
    qint64 checkTotal = 0; // sum of their note totals

    /// CLI_TIPO_PESSOA: 1 (CPF) when the document holds fewer than 14 digits, else 2 (CNPJ). Counting digits,
    /// not characters, keeps a CPF written with its punctuation (14 characters) a natural person.
    int personType() const;
    /// CLI_DOCUMENTO: the digits of the document.
    QString documentDigits() const;
};

/// Splits one line of an import file. Lines not starting with "1" or "2" come back as RecordType::Ignored.
/// A number is written whole in its field: blanks before it, then an optional sign and digits up to the end
/// of the field; amounts are written in hundredths, up to fifteen characters (999.999.999.999,99).
///
/// Throws ImportError when a type-1 or type-2 line is not 168 characters long, when a numeric field holds
/// anything else (blank, letters, a blank inside or after the number), when a note's number or auction number
/// does not fit its column, when the client's name holds a character that Windows-1252 cannot store or a
/// control character (a tab, a NUL) inside it, and when a note's auction date does not exist. lineNumber
/// (1-based, 0 when unknown) is named in the messages of the field checks: "Linha 3: o campo \"total da
/// nota\" (posições 154 a 168) não é um número: \"12a\"."
TLeilao ParseLine(const QString &line, qsizetype lineNumber = 0);

/// Throws ImportError "Linha <n>: o número do leilão <a> da nota <n> tem mais de 8 dígitos." when the decimal
/// text of auctionNumber does not fit LEILAO_NUMERO (lineNumber 0 leaves the line out).
void RequireAuctionNumberFits(qint64 auctionNumber, qint64 noteNumber, qsizetype lineNumber = 0);
