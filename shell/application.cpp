#include "shell/application.h"

#include "main/programstrings.h"
#include "shell/logo.h"
#include "main/messagebox.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <exception>
#include <system_error>
#include <thread>

namespace {
// Reading the font configuration takes tens of milliseconds that need no display.
std::jthread FontConfiguration;

void ReadFontConfiguration()
{
    // The application object sets the process's locale meanwhile: this thread
    // keeps to one of its own, in which fontconfig reads the same numbers
    // (it reads them in any locale's notation).
    const locale_t standard = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (standard != locale_t(nullptr))
        uselocale(standard);
    FcInit();
    if (standard != locale_t(nullptr)) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(standard);
    }
}

void WaitForFontConfiguration()
{
    if (FontConfiguration.joinable())
        FontConfiguration.join();
}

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
    WaitForFontConfiguration();
    InstallFontStandIns();
}

void TApplication::ReadFontConfigurationEarly()
{
    // Without a thread (the system refuses one), the first font reads it as before.
    try {
        FontConfiguration = std::jthread(ReadFontConfiguration);
    } catch (const std::system_error &) {
    }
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
