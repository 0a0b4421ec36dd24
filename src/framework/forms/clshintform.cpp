/*
 * Builds framework windows that carry a status bar under their content. The constructor stacks the
 * client area, a two-pixel sunken separator and the status bar in a margin-free vertical layout,
 * and gives the client area all of the extra height. It registers the bar with the focus
 * controller so the bar can receive hints, and it unregisters the bar on destruction only if the
 * controller still exists. Each show writes today's date into the first panel.
 */
#include "clshintform.h"

#include "framework/controls/zelfocuscontroller.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "platform/regional/datetimeformat.h"

#include <QDate>
#include <QFrame>
#include <QVBoxLayout>

QString zelTodayText()
{
    const TZelSQLGlobals *globals = MainConnection::globals();
    // Without a session the date falls back to the day/month/year mask shown here.
    const QString mask = globals ? globals->DataAtual().Mascara() : QStringLiteral("dd/mm/yyyy");
    return QStringLiteral("Hoje: ") + regional::formatDateTime(mask, QDate::currentDate());
}

TClsHintForm::TClsHintForm(QWidget *parent)
    : TClsForm(parent), m_frame(new QVBoxLayout(this)), m_clientArea(new QWidget(this)),
      m_bvlSepBottom(new QFrame(this)), m_info(new TZelStatusBar(this))
{
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    m_bvlSepBottom->setObjectName(QStringLiteral("bvlSepBottom"));
    m_bvlSepBottom->setFrameShape(QFrame::HLine);
    m_bvlSepBottom->setFrameShadow(QFrame::Sunken);
    m_bvlSepBottom->setFixedHeight(2);
    m_info->setObjectName(QStringLiteral("Info"));
    m_info->setSizeGripEnabled(false);
    m_info->setMinimumHeight(16);
    // Panel 0 holds the date and panel 1 the hint text; the placeholder sets the first panel's
    // initial text until the first show replaces it.
    m_info->addPanel(92, QStringLiteral("Hoje: 99/99/9999"));
    m_info->addPanel(50);
    m_info->setHintPanelIndex(1);
    m_frame->addWidget(m_clientArea, 1);
    m_frame->addWidget(m_bvlSepBottom);
    m_frame->addWidget(m_info);
    TZelFocusController::instance()->registerStatusBar(m_info);
}

TClsHintForm::~TClsHintForm()
{
    if (TZelFocusController *controller = TZelFocusController::existing())
        controller->unregisterStatusBar(m_info);
}

void TClsHintForm::showEvent(QShowEvent *event)
{
    // The base show runs first; the date panel is then rewritten on every show, spontaneous ones
    // included, so a window left open overnight shows the new day when shown again.
    TClsForm::showEvent(event);
    m_info->setPanelText(0, zelTodayText());
}
