#include "shell/application.h"

#include "main/programstrings.h"
#include "shell/logo.h"
#include "main/messagebox.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <exception>

namespace {
// The windows were designed with these families; where one is missing,
// Liberation Sans has nearly the same widths, so the layouts still fit.
const QString StandInFamily = QStringLiteral("Liberation Sans");

void InstallFontStandIns()
{
    const QString designed[] = {QStringLiteral("Tahoma"), QStringLiteral("Arial"),
                                QString::fromUtf8("ＭＳ Ｐゴシック")};
    for (const QString &family : designed) {
        if (!QFontDatabase::hasFamily(family))
            QFont::insertSubstitution(family, StandInFamily);
    }
}

// Set while an error box is showing: an exception from an event handled by the
// box's own event loop must not open a box on top of it.
bool Reporting = false;

class TReportingGuard
{
public:
    TReportingGuard() { Reporting = true; }
    ~TReportingGuard() { Reporting = false; }
    TReportingGuard(const TReportingGuard &) = delete;
    TReportingGuard &operator=(const TReportingGuard &) = delete;
};
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The title goes into the name only: as the display name, Qt would append
    // it to every window caption, and the save prompt's caption is "Confirm".
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    setApplicationVersion(QString::fromUtf8(ProgramVersion));
    setWindowIcon(TLogo::Icon());
    InstallFontStandIns();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportException(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportException(QString());
    }
    return false;
}

void TApplication::ReportException(const QString &message)
{
    if (Reporting) {
        qWarning("Exception while an error box was showing: %s", qUtf8Printable(message));
        return;
    }
    const TReportingGuard guard;
    TMessageBox::Error(nullptr, QString::fromUtf8(ApplicationTitle), message);
}
