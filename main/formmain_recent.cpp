// The main window's recent files and file drops: two more ways to the code
// File > Open runs once its dialog has given a name.

#include "main/formmain.h"
#include "main/messagebox.h"
#include "main/settingsfile.h"
#include "report/programstrings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

constexpr int RecentFileLimit = 5;
const QString RecentFilesKey = QStringLiteral("RecentFiles");

QString Shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString Absolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Two names of one file (a link, "..", a second spelling) are one entry.
QString Identity(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? Absolute(path) : canonical;
}

// Most recent first, each file once, at most RecentFileLimit; the settings
// file may have been edited by hand.
QStringList Cleaned(const QStringList &files)
{
    QStringList cleaned;
    QStringList identities;
    for (const QString &file : files) {
        if (cleaned.size() == RecentFileLimit)
            break;
        if (file.isEmpty())
            continue;
        const QString identity = Identity(file);
        if (identities.contains(identity))
            continue;
        identities << identity;
        cleaned << Absolute(file);
    }
    return cleaned;
}

// Read afresh each time, so that a second window of the program adds to the
// list instead of overwriting it with its own.
QStringList ReadRecentFiles()
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return Cleaned(settings.value(RecentFilesKey).toStringList());
}

void WriteRecentFiles(const QStringList &files)
{
    // A list that cannot be kept is not worth a message.
    const QString path = SettingsPath();
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(RecentFilesKey, files);
}

// One local file that is not a folder: what File > Open could have chosen.
std::optional<QString> DroppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

} // namespace

void TFormMain::CreateRecentMenu(QMenu *file)
{
    RecentMain = file->addMenu(QStringLiteral("Open &Recent"));
    RecentMain->setObjectName(QStringLiteral("RecentMain"));
    RecentMain->setToolTipsVisible(true);
    // Another window of the program may have changed the list meanwhile.
    connect(file, &QMenu::aboutToShow, this, &TFormMain::UpdateRecentMenu);
    UpdateRecentMenu();
}

void TFormMain::UpdateRecentMenu()
{
    // Removed now, deleted later: this may run inside one of their own triggered signals.
    for (QAction *action : RecentMain->actions()) {
        RecentMain->removeAction(action);
        action->deleteLater();
    }
    const QStringList files = ReadRecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = RecentMain->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), name));
        action->setObjectName(QStringLiteral("RecentFile%1Main").arg(i + 1));
        action->setToolTip(Shown(path));
        action->setStatusTip(Shown(path));
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    if (!files.isEmpty()) {
        RecentMain->addSeparator();
        QAction *clear = RecentMain->addAction(QStringLiteral("&Clear List"));
        clear->setObjectName(QStringLiteral("ClearRecentMain"));
        connect(clear, &QAction::triggered, this, &TFormMain::ClearRecentMainClick);
    }
    RecentMain->setEnabled(!files.isEmpty());
}

void TFormMain::AddRecentFile(const QString &path)
{
    WriteRecentFiles(Cleaned(QStringList{path} + ReadRecentFiles()));
    UpdateRecentMenu();
}

void TFormMain::RemoveRecentFile(const QString &path)
{
    const QString identity = Identity(path);
    QStringList files = ReadRecentFiles();
    files.removeIf([&](const QString &file) { return Identity(file) == identity; });
    WriteRecentFiles(files);
    UpdateRecentMenu();
}

void TFormMain::ClearRecentMainClick()
{
    WriteRecentFiles({});
    UpdateRecentMenu();
}

void TFormMain::OpenRecentFile(const QString &path)
{
    // Gone since it was listed: said before any save prompt, and the window stays as it is.
    if (!QFileInfo::exists(path)) {
        TMessageBox::Error(this, QString::fromLatin1(ApplicationTitle),
                           QStringLiteral("The file %1 no longer exists. It is removed from the recent files.")
                               .arg(Shown(path)));
        RemoveRecentFile(path);
        return;
    }
    OpenDataFile(path);
}

// What File > Open does with the name its dialog returned.
void TFormMain::OpenDataFile(const QString &path)
{
    if (!ConfirmSaveChanges())
        return;
    ResetForm();
    FileName = path;
    ReadDataFile(path);
}

// A file dropped anywhere on the window opens, also on an edit, which would
// otherwise take the file's URL as text. Text and anything but one local file
// are left to the edits, and the window refuses them.
bool TFormMain::FileDragEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || widget->window() != this)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return false;
    const std::optional<QString> path = DroppedFile(drop->mimeData());
    // A box or dialog of the window is open: its answer comes first.
    if (!path || QApplication::activeModalWidget() != nullptr) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // After the drop has returned: a modal save prompt inside the drop handler
    // would break drag and drop on X11.
    if (type == QEvent::Drop)
        QTimer::singleShot(0, this, [this, file = *path] { OpenDataFile(file); });
    return true;
}
