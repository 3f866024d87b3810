// File > Open Recent and files dropped on the window, driven through the real
// menus, dialogs and drag events; the list kept in a settings file of the
// test's own (see RunFormTest).

#include "tests/exampledatafile.h"
#include "tests/formtester.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A second example: the first with another module and helix angle, so that
// the window shows which of the two it read.
QByteArray OtherExample()
{
    return QByteArray(ExampleDataFile).replace("    2.0000    20.0000    15.0000", "    3.0000    20.0000    10.0000");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QSettings *NewSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvo"),
                         QStringLiteral("Kelvo Calculator"));
}

// Where the window keeps the list: in the configuration folder the test set.
QString SettingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kelvo/Kelvo Calculator.ini");
}

std::string Local(const QString &path) { return QFile::encodeName(path).toStdString(); }

// What is at path, as far as the tests need to see a change: the kind of
// node, where a link leads and what lies there, a file's size and contents.
QString Describe(const QString &path)
{
    QString description;
    std::string name = Local(path);
    for (int step = 0; step < 8; ++step) {
        struct stat status {};
        if (lstat(name.c_str(), &status) != 0)
            return description + QStringLiteral("nothing");
        if (S_ISLNK(status.st_mode)) {
            const QString target = QFile::symLinkTarget(QString::fromStdString(name));
            description += QStringLiteral("link to %1, ").arg(target);
            name = Local(target);
            continue;
        }
        if (S_ISREG(status.st_mode)) {
            QFile file(QString::fromStdString(name));
            if (!file.open(QIODevice::ReadOnly))
                return description + QStringLiteral("unreadable file");
            return description + QStringLiteral("file of %1 bytes, %2")
                                     .arg(QString::number(status.st_size),
                                          QString::fromLatin1(QCryptographicHash::hash(file.readAll(),
                                                                                       QCryptographicHash::Sha256)
                                                                  .toHex()));
        }
        return description + QStringLiteral("node of mode %1, device %2")
                                 .arg(QString::number(status.st_mode, 8), QString::number(status.st_rdev));
    }
    return description + QStringLiteral("too many links");
}

// Whatever a test left at the settings file's name, so that the next test
// starts with none.
void RemoveSettingsFile()
{
    const QString path = SettingsFile();
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// The list as the settings file holds it.
QStringList Kept()
{
    const std::unique_ptr<QSettings> settings(NewSettings());
    return settings->value(QStringLiteral("RecentFiles")).toStringList();
}

void Keep(const QStringList &files)
{
    const std::unique_ptr<QSettings> settings(NewSettings());
    settings->setValue(QStringLiteral("RecentFiles"), files);
}

QStringList Native(const QStringList &paths)
{
    QStringList native;
    for (const QString &path : paths)
        native << QDir::toNativeSeparators(path);
    return native;
}

// Addresses as file managers and browsers offer them: also as text, which
// an edit takes.
void Offer(QMimeData &data, const QList<QUrl> &urls)
{
    data.setUrls(urls);
    QStringList texts;
    for (const QUrl &url : urls)
        texts << url.toString();
    data.setText(texts.join(QLatin1Char('\n')));
}

struct TDragResult
{
    bool Entered = false;
    bool Moved = false;
    bool Dropped = false;
};

// Drags data onto a widget as a desktop delivers it: enter, move, drop.
TDragResult Drag(QWidget *target, const QMimeData &data)
{
    const QPoint point = target->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    TDragResult result;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.Entered = enter.isAccepted();
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    result.Moved = move.isAccepted();
    // Sent whatever the answers were: a refused drop must not open anything either.
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.Dropped = drop.isAccepted();
    return result;
}

} // namespace

class TFormRecentTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;
    QString Path(const QString &name) const { return Directory.filePath(name); }

    QString Example(const QString &name, const QByteArray &contents = ExampleDataFile)
    {
        const QString path = Path(name);
        Write(path, contents);
        return path;
    }

    // The entries of the submenu as it stands: their full paths and their captions.
    QStringList Listed()
    {
        QStringList paths;
        for (const QAction *action : Find<QMenu>("RecentMain")->actions())
            if (action->objectName().startsWith(QStringLiteral("RecentFile")))
                paths << action->toolTip();
        return paths;
    }
    QStringList Captions()
    {
        QStringList captions;
        for (const QAction *action : Find<QMenu>("RecentMain")->actions())
            if (action->objectName().startsWith(QStringLiteral("RecentFile")))
                captions << action->text();
        return captions;
    }

    void Reactivate()
    {
        // Menus and modal boxes leave an offscreen window inactive.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }

    // Alt+F, then R: File > Open Recent opened with the keyboard.
    void OpenRecentByKeyboard()
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : Form.get(), Qt::Key_F, Qt::AltModifier);
        QMenu *file = Find<QMenu>("FileMain");
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_R);
        QTRY_VERIFY(Find<QMenu>("RecentMain")->isVisible());
    }
    void ChooseByKeyboard(Qt::Key key)
    {
        OpenRecentByKeyboard();
        QTest::keyClick(Find<QMenu>("RecentMain"), key);
        QTRY_VERIFY(!Find<QMenu>("FileMain")->isVisible());
        Reactivate();
    }
    // The same with the mouse: File on the menu bar, Open Recent, the entry.
    void ChooseByMouse(const char *entry)
    {
        QMenuBar *bar = Form->menuBar();
        QMenu *file = Find<QMenu>("FileMain");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(Find<QMenu>("RecentMain")->menuAction()).center());
        QTRY_VERIFY(Find<QMenu>("RecentMain")->isVisible());
        auto *action = Find<QMenu>("RecentMain")->findChild<QAction *>(QString::fromLatin1(entry));
        QVERIFY(action != nullptr);
        QTest::mouseClick(Find<QMenu>("RecentMain"), Qt::LeftButton, {}, Find<QMenu>("RecentMain")->actionGeometry(action).center());
        QTRY_VERIFY(!file->isVisible());
        Reactivate();
    }

    void OpenThroughTheDialog(const QString &path)
    {
        AnswerFileDialog(path);
        Action("OpenMain")->trigger();
        Reactivate();
    }
    void SaveAsThroughTheDialog(const QString &path)
    {
        AnswerFileDialog(path);
        Action("SaveAsMain")->trigger();
        Reactivate();
    }

private slots:
    void initTestCase() { QVERIFY(Directory.isValid()); }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        Keep({});
        ShowNewForm();
    }
    void cleanup()
    {
        Form.reset();
        RemoveSettingsFile();
    }

    // Opened and saved files in the order of use, each once, at most five.
    void OpenedAndSavedFilesAreListedMostRecentFirst()
    {
        QMenu *file = Find<QMenu>("FileMain");
        const QList<QAction *> items = file->actions();
        QCOMPARE(items.indexOf(Find<QMenu>("RecentMain")->menuAction()), items.indexOf(Action("OpenMain")) + 1);
        QCOMPARE(Find<QMenu>("RecentMain")->title(), QStringLiteral("Open &Recent"));
        QVERIFY(!Find<QMenu>("RecentMain")->menuAction()->isEnabled());

        const QString a = Example(QStringLiteral("a.dat"));
        OpenThroughTheDialog(a);
        QCOMPARE(Form->GetFileName(), a);
        QCOMPARE(Listed(), Native({a}));
        QVERIFY(Find<QMenu>("RecentMain")->menuAction()->isEnabled());

        const QString b = Path(QStringLiteral("b.dat"));
        SaveAsThroughTheDialog(b);
        QVERIFY(QFile::exists(b));
        QCOMPARE(Listed(), Native({b, a}));
        QCOMPARE(Captions(), (QStringList{"&1 b.dat", "&2 a.dat"}));
        const auto *first = Find<QMenu>("RecentMain")->findChild<QAction *>(QStringLiteral("RecentFile1Main"));
        QCOMPARE(first->statusTip(), QDir::toNativeSeparators(b));

        QStringList opened;
        for (const char *name : {"c.dat", "d.dat", "e.dat", "f.dat"}) {
            opened.prepend(Example(QString::fromLatin1(name)));
            OpenThroughTheDialog(opened.constFirst());
        }
        QCOMPARE(Listed(), Native(opened + QStringList{b}));

        // Once more, and through a link to it: moved to the top, not added again.
        OpenThroughTheDialog(Path(QStringLiteral("d.dat")));
        QVERIFY(QFile::link(Path(QStringLiteral("c.dat")), Path(QStringLiteral("link to c.dat"))));
        OpenThroughTheDialog(Path(QStringLiteral("link to c.dat")));
        QCOMPARE(Listed(), Native({Path(QStringLiteral("link to c.dat")), Path(QStringLiteral("d.dat")),
                                   Path(QStringLiteral("f.dat")), Path(QStringLiteral("e.dat")), b}));
        QCOMPARE(Kept(), (QStringList{Path(QStringLiteral("link to c.dat")), Path(QStringLiteral("d.dat")),
                                      Path(QStringLiteral("f.dat")), Path(QStringLiteral("e.dat")), b}));
        QCOMPARE(Captions().constFirst(), QStringLiteral("&1 link to c.dat"));

        // Plain Save of the open file brings it to the top as well.
        Type("EditNormalModule", QStringLiteral("4"));
        Action("SaveMain")->trigger();
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Listed().constFirst(), QDir::toNativeSeparators(Path(QStringLiteral("link to c.dat"))));
        Form->ReadDataFile(b);
        QCOMPARE(Listed().constFirst(), QDir::toNativeSeparators(b));
        QCOMPARE(Listed().size(), 5);
    }

    // Only a read or a write that succeeded counts.
    void FailedOpensAndSavesAreNotListed()
    {
        const QString good = Example(QStringLiteral("good.dat"));
        OpenThroughTheDialog(good);

        const QString bad = Example(QStringLiteral("bad.dat"), "no numbers here");
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        OpenThroughTheDialog(bad);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("cannot be opened")));

        // A name that does not exist yet starts a new file: listed once saved.
        const QString fresh = Path(QStringLiteral("fresh.dat"));
        OpenThroughTheDialog(fresh);
        QCOMPARE(Form->GetFileName(), fresh);
        QCOMPARE(Listed(), Native({good}));

        // A folder of that name meanwhile: the save fails.
        Type("EditNormalModule", QStringLiteral("5"));
        QVERIFY(QDir().mkdir(fresh));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Action("SaveMain")->trigger();
        QCOMPARE(TMessageBox::ShownCount(), 2);
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("could not be saved")));
        QCOMPARE(Listed(), Native({good}));

        QVERIFY(QDir().rmdir(fresh));
        Action("SaveMain")->trigger();
        QCOMPARE(TMessageBox::ShownCount(), 2);
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(Listed(), Native({fresh, good}));
        QCOMPARE(Kept(), (QStringList{fresh, good}));
    }

    // Chosen with the keyboard, an entry goes the way of File > Open: the
    // save prompt first, then the file read into the window.
    void ChoosingAnEntryOpensItAfterTheSavePrompt()
    {
        const QString first = Example(QStringLiteral("first.dat"));
        const QString second = Example(QStringLiteral("second.dat"), OtherExample());
        // Written by another window of the program: shown the next time the File menu opens.
        Keep({first, second});
        Type("EditNormalModule", QStringLiteral("7"));
        QVERIFY(Form->IsModified());

        TMessageBox::SetNextAnswer(QMessageBox::No);
        ChooseByKeyboard(Qt::Key_2);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("Save File: NoName.dat ?"));
        QCOMPARE(Form->GetFileName(), second);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("3.0"));
        QCOMPARE(Edit("EditHelixAngle")->text(), QStringLiteral("10.0"));
        QCOMPARE(BasicRack.GetNormalModule(), 3.0);
        QCOMPARE(State("LabelNormalModule"), TFormMain::Black);
        QVERIFY(!Form->IsModified());
        QCOMPARE(Listed(), Native({second, first}));

        // Unchanged since: no prompt.
        ChooseByKeyboard(Qt::Key_2);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(Form->GetFileName(), first);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2.0"));
        QCOMPARE(Listed(), Native({first, second}));

        // Yes saves the changes into the open file before the other one is read.
        Type("EditFacewidthPinion", QStringLiteral("33"));
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        ChooseByMouse("RecentFile2Main");
        QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("Save File: first.dat ?"));
        QFile saved(first);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("   20.0000     0.2000    33.0000"));
        QCOMPARE(Form->GetFileName(), second);
        QCOMPARE(Listed(), Native({second, first}));
    }

    void CancelAtTheSavePromptChangesNothing()
    {
        const QString path = Example(QStringLiteral("pair.dat"));
        const QString other = Example(QStringLiteral("other.dat"), OtherExample());
        OpenThroughTheDialog(other);
        OpenThroughTheDialog(path);
        Type("EditNormalModule", QStringLiteral("9"));
        TMessageBox::SetNextAnswer(QMessageBox::Cancel);
        ChooseByKeyboard(Qt::Key_2);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("Save File: pair.dat ?"));
        QCOMPARE(Form->GetFileName(), path);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("9.0"));
        QCOMPARE(BasicRack.GetNormalModule(), 9.0);
        QVERIFY(Form->IsModified());
        QCOMPARE(Listed(), Native({path, other}));
        QCOMPARE(Kept(), (QStringList{path, other}));
    }

    // A file gone since is reported and removed; nothing else happens, not
    // even the save prompt. A file that is there but cannot be read is the
    // reader's to report, and stays.
    void AGoneFileIsReportedAndRemoved()
    {
        const QString kept = Example(QStringLiteral("kept.dat"));
        const QString gone = Example(QStringLiteral("gone <b>.dat"));
        OpenThroughTheDialog(kept);
        OpenThroughTheDialog(gone);
        QVERIFY(QFile::remove(gone));
        Type("EditNormalModule", QStringLiteral("6"));

        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        ChooseByMouse("RecentFile1Main");
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const TMessageBox::TShown box = *TMessageBox::LastShown();
        QCOMPARE(box.Caption, QStringLiteral("Kelvo Calculator"));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QVERIFY2(box.Text.contains(QDir::toNativeSeparators(gone)), qPrintable(box.Text));
        QCOMPARE(Form->GetFileName(), gone);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("6.0"));
        QVERIFY(Form->IsModified());
        QCOMPARE(Listed(), Native({kept}));
        QCOMPARE(Kept(), QStringList{kept});

        Write(kept, "2.0 and nothing else");
        TMessageBox::SetNextAnswer(QMessageBox::No);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        ChooseByKeyboard(Qt::Key_1);
        QCOMPARE(TMessageBox::ShownCount(), 3);
        QVERIFY2(TMessageBox::LastShown()->Text.startsWith(
                     QStringLiteral("The file %1 cannot be opened").arg(QDir::toNativeSeparators(kept))),
                 qPrintable(TMessageBox::LastShown()->Text));
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        QCOMPARE(Listed(), Native({kept}));
    }

    void ClearListEmptiesAndDisablesIt()
    {
        OpenThroughTheDialog(Example(QStringLiteral("one.dat")));
        OpenThroughTheDialog(Example(QStringLiteral("two.dat")));
        ChooseByKeyboard(Qt::Key_C);
        QVERIFY(Listed().isEmpty());
        QVERIFY(Kept().isEmpty());
        QVERIFY(!Find<QMenu>("RecentMain")->menuAction()->isEnabled());
        QCOMPARE(Form->GetFileName(), Path(QStringLiteral("two.dat")));
        QCOMPARE(TMessageBox::ShownCount(), 0);
    }

    // Two starts of the program, one after the other, share the settings file.
    void TheListOutlivesTheWindow()
    {
        // Names a settings file and a menu caption must keep as they are.
        const QString odd = Example(QStringLiteral("R&D, \"v2\" Zahnrad ü.dat"), OtherExample());
        const QString plain = Example(QStringLiteral("plain.dat"));
        OpenThroughTheDialog(plain);
        // Dropped: the file dialog would take the quotes as separating names.
        QMimeData data;
        Offer(data, {QUrl::fromLocalFile(odd)});
        QVERIFY(Drag(Form.get(), data).Dropped);
        QTRY_COMPARE(Form->GetFileName(), odd);
        QVERIFY(Form->close());
        Form.reset();

        const QString file = std::unique_ptr<QSettings>(NewSettings())->fileName();
        QCOMPARE(file, QDir::current().filePath(QStringLiteral("settings/Kelvo/Kelvo Calculator.ini")));
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("RecentFiles="));
        QCOMPARE(Kept(), (QStringList{odd, plain}));

        ShowNewForm();
        QCOMPARE(Listed(), Native({odd, plain}));
        QCOMPARE(Captions(), (QStringList{QStringLiteral("&1 R&&D, \"v2\" Zahnrad ü.dat"), "&2 plain.dat"}));
        ChooseByKeyboard(Qt::Key_1);
        QCOMPARE(Form->GetFileName(), odd);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("3.0"));
        ChooseByKeyboard(Qt::Key_2);
        QCOMPARE(Form->GetFileName(), plain);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2.0"));
        QCOMPARE(TMessageBox::ShownCount(), 0);
    }

    // A settings file edited by hand: blanks, repeats and more than five
    // entries are tidied away.
    void AnUntidyListIsTidied()
    {
        QStringList files;
        for (int i = 1; i <= 7; ++i)
            files << Path(QStringLiteral("n%1.dat").arg(i));
        Keep({files[0], QString(), files[0], Path(QStringLiteral("sub/../n1.dat")), files[1], files[2], files[3],
              files[4], files[5], files[6]});
        ShowNewForm();
        QCOMPARE(Listed(), Native(files.mid(0, 5)));
    }

    // A settings file that is no regular file of a settings file's size, or a
    // link to none: the window comes up at once, lists no recent files, and
    // what lies at the name stays as it was through opens, saves and close.
    void ASettingsFileThatIsNoFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"named pipe", "link to a named pipe", "link to a device", "folder", "link to nothing",
                                 "file far larger than a list"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void ASettingsFileThatIsNoFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        Form.reset();
        const QString settings = SettingsFile();
        RemoveSettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        const QString pipe = Path(QStringLiteral("settings-pipe"));
        if (kind.contains(QStringLiteral("named pipe")))
            QCOMPARE(mkfifo(Local(kind == QStringLiteral("named pipe") ? settings : pipe).c_str(), 0600), 0);
        if (kind == QStringLiteral("link to a named pipe")) {
            QVERIFY(QFile::link(pipe, settings));
        } else if (kind == QStringLiteral("link to a device")) {
            // A device of the test's own where it may make one: should the link
            // be written through, no device of the system is replaced (as root
            // it would be; others cannot write in /dev).
            const QString device = Path(QStringLiteral("settings-device"));
            QFile::remove(device);
            const bool own = mknod(Local(device).c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            QVERIFY(QFile::link(own ? device : QStringLiteral("/dev/null"), settings));
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(settings));
        } else if (kind == QStringLiteral("link to nothing")) {
            QVERIFY(QFile::link(Path(QStringLiteral("no-settings-here.ini")), settings));
        } else if (kind == QStringLiteral("file far larger than a list")) {
            QFile big(settings);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write("[General]\nRecentFiles=/nowhere.dat\n") > 0);
            QVERIFY(big.resize(4 * 1024 * 1024));
        }
        const QString before = Describe(settings);

        ShowNewForm();
        QVERIFY(!Find<QMenu>("RecentMain")->menuAction()->isEnabled());
        const QString opened = Example(QStringLiteral("opened.dat"));
        OpenThroughTheDialog(opened);
        QCOMPARE(Form->GetFileName(), opened);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2.0"));
        const QString saved = Path(QStringLiteral("saved as, %1.dat").arg(QString::fromLatin1(QTest::currentDataTag())));
        SaveAsThroughTheDialog(saved);
        QVERIFY(QFile::exists(saved));
        QVERIFY(Listed().isEmpty());
        QVERIFY(!Find<QMenu>("RecentMain")->menuAction()->isEnabled());
        QVERIFY(Form->close());
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Describe(settings), before);
        QVERIFY(!QFile::exists(Path(QStringLiteral("no-settings-here.ini"))));
    }

    // A settings file that is a link to a regular file: the list is kept in
    // that file, and the link stays a link.
    void ASettingsFileBehindALinkIsKeptThere()
    {
        Form.reset();
        const QString settings = SettingsFile();
        RemoveSettingsFile();
        const QString kept = Path(QStringLiteral("kept-settings.ini"));
        Write(kept, "[General]\n");
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QVERIFY(QFile::link(kept, settings));
        ShowNewForm();
        const QString opened = Example(QStringLiteral("behind-a-link.dat"));
        OpenThroughTheDialog(opened);
        QCOMPARE(Listed(), Native({opened}));
        QCOMPARE(QFile::symLinkTarget(settings), kept);
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains("behind-a-link.dat"), "the list is not in the linked file");
        Form.reset();
        ShowNewForm();
        QCOMPARE(Listed(), Native({opened}));
    }

    void Drops_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        for (const char *target : {"edit", "disabled edit", "window"}) {
            QTest::addRow("one file on the %s", target) << target << "one file" << true;
            QTest::addRow("two files on the %s", target) << target << "two files" << false;
            QTest::addRow("web address on the %s", target) << target << "web address" << false;
            QTest::addRow("folder on the %s", target) << target << "folder" << false;
        }
        QTest::addRow("text on the window") << "window" << "text" << false;
    }
    // A file dropped anywhere on the window opens, once the drop has
    // returned; the edit under it keeps its text. Nothing else is taken.
    void Drops()
    {
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        const QString path = Example(QStringLiteral("dropped.dat"), OtherExample());
        QMimeData data;
        if (kind == QStringLiteral("one file"))
            Offer(data, {QUrl::fromLocalFile(path)});
        else if (kind == QStringLiteral("two files"))
            Offer(data, {QUrl::fromLocalFile(path), QUrl::fromLocalFile(Example(QStringLiteral("second.dat")))});
        else if (kind == QStringLiteral("web address"))
            Offer(data, {QUrl(QStringLiteral("https://example.com/dropped.dat"))});
        else if (kind == QStringLiteral("folder"))
            Offer(data, {QUrl::fromLocalFile(Directory.path())});
        else
            data.setText(path);

        Type("EditNormalModule", QStringLiteral("2"));
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QLineEdit *edit = target == QStringLiteral("disabled edit") ? Edit("EditAddendumPinion") : Edit("EditNormalModule");
        QWidget *widget = target == QStringLiteral("window") ? static_cast<QWidget *>(Form.get()) : edit;
        QCOMPARE(edit->isEnabled(), target != QStringLiteral("disabled edit"));
        const QString before = edit->text();

        const TDragResult result = Drag(widget, data);
        QCOMPARE(result.Entered, accepted);
        QCOMPARE(result.Moved, accepted);
        QCOMPARE(result.Dropped, accepted);
        QCOMPARE(edit->text(), before);
        // Not yet: the prompt and the file come after the drop returned.
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        if (accepted) {
            QTRY_COMPARE(Form->GetFileName(), path);
            QCOMPARE(TMessageBox::ShownCount(), 1);
            QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("Save File: NoName.dat ?"));
            QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("3.0"));
            QVERIFY(!Form->IsModified());
            QCOMPARE(Listed(), Native({path}));
        } else {
            QTest::qWait(50);
            QCOMPARE(TMessageBox::ShownCount(), 0);
            QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
            QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2.0"));
            QVERIFY(Listed().isEmpty());
        }
    }

    // Text dropped on an edit still goes into it.
    void TextStillDropsIntoAnEdit()
    {
        QMimeData data;
        data.setText(QStringLiteral("42"));
        const TDragResult result = Drag(Edit("EditNormalModule"), data);
        QVERIFY(result.Entered && result.Dropped);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("42"));
        QTest::qWait(50);
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
    }

    // Cancel at the prompt of a drop keeps the window; while the prompt is
    // open, a second drop is refused.
    void ADropOnAChangedWindowAsksFirst()
    {
        const QString path = Example(QStringLiteral("dropped.dat"), OtherExample());
        QMimeData data;
        Offer(data, {QUrl::fromLocalFile(path)});
        Type("EditNormalModule", QStringLiteral("8"));

        // A real box, answered once the second drop has been tried.
        bool refusedDuringPrompt = false;
        bool boxSeen = false;
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            boxSeen = true;
            const TDragResult second = Drag(Edit("EditHelixAngle"), data);
            refusedDuringPrompt = !second.Entered && !second.Dropped;
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        });
        poll->start();
        QVERIFY(Drag(Edit("EditNormalModule"), data).Dropped);
        QTRY_VERIFY(boxSeen);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTest::qWait(50);
        QVERIFY(refusedDuringPrompt);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("8.0"));
        QVERIFY(Form->IsModified());
        QVERIFY(Listed().isEmpty());
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormRecentTest>(argc, argv); }

#include "formmain_recent_tests.moc"
