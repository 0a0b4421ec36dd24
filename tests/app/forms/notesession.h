#pragma once

#include "framework/controls/zelerrorhandler.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QScrollBar;
class QWidget;
class SchemaTemplate;
class TClsDBDataModule;
class TdmLeilao;
namespace db {
class Transaction;
}

/// Types text into a widget key by key as a keyboard does; a character outside ASCII comes as a key with no
/// code of its own carrying the character (QTest::keyClicks knows ASCII only).
void typeKeys(QWidget *widget, const QString &text);

/// Clicks the right-hand arrow of a horizontal scroll bar until the bar reaches its end, as a user scrolls.
void clickToTheEnd(QScrollBar *bar);

/// The insert of one February-style note with the given ID (also its note and auction number), date and name.
QString noteInsert(int id, const QString &date, const QString &nome);

/// What every data-entry test stands on: a copy of the schema holding notes 101 to 103 of February 2008 (plus
/// the statements given), the main data module logged in as OPERADOR with the work date 15/02/2008, the note
/// data module, a window transaction that ends rolled back, and an error handler that collects the messages.
/// Windows and forms built on it must be destroyed before it.
class NoteSession
{
public:
    NoteSession(SchemaTemplate &schema, const QString &fileName, const QStringList &moreSql = {});
    ~NoteSession();
    NoteSession(const NoteSession &) = delete;
    NoteSession &operator=(const NoteSession &) = delete;

    QString path;
    std::unique_ptr<TClsDBDataModule> module;
    std::unique_ptr<TdmLeilao> dm;
    std::unique_ptr<db::Transaction> tr;
    QStringList handled;

private:
    QTemporaryDir m_programDir;
    ZelErrorHandler::Handler m_previousHandler;
};
