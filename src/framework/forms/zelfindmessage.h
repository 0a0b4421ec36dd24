#pragma once

#include <QWidget>

class QLabel;

/// The message line under the grid of the search windows: the picture of what happened and its text.
class TZelFindMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TZelFindMessage(QWidget *parent = nullptr);

    QLabel *imgFimRegistro() const { return m_imgFimRegistro; }
    QLabel *imgNaoEncontrado() const { return m_imgNaoEncontrado; }
    QLabel *lblMsg() const { return m_lblMsg; }

    /// What a search answered: nothing found, or found after passing the end (the beginning when
    /// searching backwards); nothing to say otherwise, and the line is hidden.
    void ShowResult(bool found, bool wrapped, bool backwards);
    void ShowNotFound();
    void ShowWrapped(bool backwards);
    QString Text() const;

private:
    QLabel *m_imgFimRegistro;
    QLabel *m_imgNaoEncontrado;
    QLabel *m_lblMsg;
};
