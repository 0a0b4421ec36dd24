/*
 * Builds the script-run error, with the error number taken from the category. withOutcome returns
 * a copy whose what() adds the outcome after a blank line.
 */
#include "eisqlexception.h"

EISQLException::EISQLException(const QString &message, Category category, const QString &data)
    : std::runtime_error(message.toStdString()), m_message(message), m_category(category),
      m_errorNumber(category == InputFile ? InputFileErrorNumber : ScriptErrorNumber), m_data(data)
{}

EISQLException EISQLException::withOutcome(const QString &outcome) const
{
    EISQLException error(*this);
    error.m_outcome = outcome;
    // An empty outcome clears m_what, so what() falls back to the plain message.
    error.m_what =
        outcome.isEmpty() ? std::string() : (m_message + QStringLiteral("\r\n\r\n") + outcome).toStdString();
    return error;
}

const char *EISQLException::what() const noexcept
{
    return m_what.empty() ? std::runtime_error::what() : m_what.c_str();
}
