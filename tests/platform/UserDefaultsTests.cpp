/*
 * Tests the settings store over a memory backend and over a settings file on disk. Stored values
 * are checked against registered fallbacks, and values of many types must come back equal from a
 * second instance on the same path. The other tests plant a file that must not be read, create the
 * backend on it, and expect the file to be moved aside under a new name. In most of them the
 * settings must then work again from empty, with one warning logged.
 */
#include "platform/SettingsFileCheck.h"
#include "platform/UserDefaults.h"

#include "InChildProcess.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using platform::UserDefaults;

TEST(UserDefaults, StoredValuesWinOverRegisteredOnes)
{
    UserDefaults defaults(UserDefaults::makeMemoryBackend());
    defaults.registerDefaults({{"MVXPreferencesRulersVisible", false}, {"MVXPreferencesZoomLevel", 0}});
    EXPECT_FALSE(defaults.boolValue("MVXPreferencesRulersVisible"));
    // A registered default answers reads but does not count as stored, so callers can tell a
    // choice that was made from a fallback.
    EXPECT_FALSE(defaults.hasStoredValue("MVXPreferencesRulersVisible"));

    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    defaults.setValue("MVXPreferencesRulersVisible", true);
    EXPECT_TRUE(defaults.boolValue("MVXPreferencesRulersVisible"));
    EXPECT_EQ(changed.count(), 1);

    defaults.remove("MVXPreferencesRulersVisible");
    EXPECT_FALSE(defaults.boolValue("MVXPreferencesRulersVisible")) << "back to the registered value";
    EXPECT_FALSE(defaults.value("missing").isValid());
}

TEST(UserDefaults, SettingsFileKeepsValuesAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Folvio.conf");
    // Every kind of value the application stores, with texts that look like QSettings' own
    // markers.
    const QVariantList layouts{QVariantMap{{"kind", "grid"}, {"rows", 2}, {"spacing", 0.25}, {"square", true},
        {"name", "@Variant(x), =@Variant(y)"}, {"cells", QVariantList{QVariantMap{{"frame", QVariantList{0, 0.5}}}}},
        {"ids", QStringList{"a", "b"}}, {"data", QByteArray("\0\xff@Variant(", 11)}, {"none", QVariant()},
        {"big", qint64(1) << 40}, {"width", 240.5f}}};
    {
        // Nothing calls sync() here, so the values have to reach the file by the time the defaults
        // are destroyed at the end of this block. Only then is the file read.
        UserDefaults defaults(UserDefaults::makeSettingsBackend(path));
        defaults.setValue("MVXPreferencesMeasurementToUse", 1);
        defaults.setValue("user-layouts", layouts);
        defaults.setValue("note", "@Variant(not a value)");
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The check must accept whatever the application itself writes, or its own settings would be
    // set aside at the next start.
    EXPECT_TRUE(platform::checkSettingsFile(written.readAll()).ok());

    UserDefaults reopened(UserDefaults::makeSettingsBackend(path));
    EXPECT_EQ(reopened.intValue("MVXPreferencesMeasurementToUse"), 1);
    EXPECT_EQ(reopened.value("user-layouts").toList(), layouts);
    EXPECT_EQ(reopened.stringValue("note"), "@Variant(not a value)");
    // The settings file is alone in the folder, so opening it again did not set anything aside.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Folvio.conf"});
}

// A list of `depth` lists, one in another, as QSettings serialises it.
QByteArray nestedLists(int depth)
{
    // Each round wraps one more list of a single element around what follows, and the text added
    // at the end is an empty list. A depth of 1 therefore gives a list holding one empty list.
    QByteArray nested;
    for (int n = 0; n < depth; ++n)
        nested += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return "[General]\nuser-layouts=@Variant(" + nested + "\\0\\0\\0\\t\\0\\0\\0\\0)\n";
}

// Settings files with a serialised value QSettings cannot be trusted to read: counts that have it
// reserve gigabytes before it reads one element (each of the first five took the process down),
// lists nested deeper than the application ever writes, a type it never writes. Each file is set
// aside whole and the settings start afresh, with a warning naming both files.
TEST(UserDefaults, ADamagedSettingsFileIsSetAsideAndTheSettingsStartAfresh)
{
    // Each entry holds a whole settings file as text. The doubled backslashes leave single ones in
    // the file, where they are escapes of the settings format.
    const struct
    {
        const char *what;
        QByteArray ini;
    } cases[] = {
        {"a list of 2^31 values", "[General]\nuser-layouts=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"},
        {"a count damaged deep inside", "[General]\nMVXPreferencesMeasurementToUse=1\nuser-layouts=@Variant(\\0\\0\\0\\t"
                                        "\\0\\0\\0\\x1\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k"
                                        "\\0\\0\\0\\v\\xff\\xff\\xff\\xf0)\n"},
        {"a polygon (a type Folvio never stores)", "[General]\nuser-layouts=@Variant(\\0\\0\\0G\\x7f\\xff\\xff\\xff)\n"},
        {"the marker escaped and quoted", "[General]\nuser-layouts=\"\\x40V\\141riant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"\n"},
        {"in a list under another key", "[General]\nMVXPreferencesDeactivatedLayouts=a,\\\n@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"},
        {"lists nested 34 deep", nestedLists(platform::maxSettingsValueDepth + 1)},
        {"a date", "[General]\nwhen=@DateTime(\\0\\0\\0\\x10\\0)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Folvio.conf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.ini);
        file.close();

        // The capture has to exist before the backend is created, since the warning is logged
        // while the file is being checked.
        const LogCapture log;
        UserDefaults defaults(UserDefaults::makeSettingsBackend(path));
        EXPECT_FALSE(defaults.hasStoredValue("user-layouts"));
        // The second case also holds a sound value under this key. It is gone as well, because
        // nothing is salvaged from a file that is set aside.
        EXPECT_FALSE(defaults.hasStoredValue("MVXPreferencesMeasurementToUse"));
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().first().contains(path + " is damaged (line "));
        EXPECT_TRUE(log.messages().first().contains("It was kept as " + path + ".damaged"));

        QFile aside(path + ".damaged");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The file set aside keeps its exact bytes, so nothing the user had is lost.
        EXPECT_EQ(aside.readAll(), c.ini);

        defaults.setValue("MVXPreferencesMeasurementToUse", 2);
        defaults.sync();
        // A second instance reads the 2 back, which shows that the new file under the old name is
        // sound and is not set aside in its turn.
        EXPECT_EQ(UserDefaults(UserDefaults::makeSettingsBackend(path)).intValue("MVXPreferencesMeasurementToUse"), 2);
    }
}

TEST(UserDefaults, AnOlderDamagedFileStaysBesideANewerOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Folvio.conf");
    const QByteArray damaged = "[General]\nuser-layouts=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";
    // Both names are taken before the start: the settings file itself and the place where a
    // damaged one would go.
    for (const QString &name : {path, path + ".damaged"}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const LogCapture log;
    (void)UserDefaults::makeSettingsBackend(path);
    // The file already set aside keeps its name and the new one gets the next free number. No
    // settings file is listed, because nothing has been stored since.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Folvio.conf.damaged", "Folvio.conf.damaged-2"}));
}

// A settings file that is no regular file or is far larger than Folvio's own
// is set aside unread, as a damaged one is: a FIFO once blocked the start for
// ever, a link to /dev/zero read without end. Run in a child process, so that
// a regression fails instead of hanging the run.
TEST(UserDefaults, ASettingsFileThatCannotBeReadWholeIsSetAside)
{
    // The function creates the odd file and returns whether that worked, so that a failed setup
    // stops the test instead of passing for a result. The reason is text that the warning must
    // contain.
    const struct
    {
        const char *what;
        std::function<bool(const QString &)> make;
        const char *reason;
    } cases[] = {
        {"a FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "not a regular file"},
        {"a link to /dev/zero", [](const QString &path) { return QFile::link("/dev/zero", path); },
         "not a regular file"},
        {"larger than the cap",
         [](const QString &path) {
             QFile file(path);
             // Growing the file with resize() takes it one byte past the cap without the test
             // having to write out all that content.
             return file.open(QIODevice::WriteOnly) && file.write("[General]\n") > 0 &&
                    file.resize(platform::maxSettingsFileBytes + 1);
         },
         "more than a settings file of Folvio ever holds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Folvio.conf");
        ASSERT_TRUE(c.make(path));
        // The number returned tells which step went wrong: 1 when a value was found in settings
        // that should be empty, 2 when the warning was missing or worded otherwise, 3 when the new
        // value was not kept. Expectations failing in a child would not reach this process, hence
        // the numbers.
        const auto started = inChildProcess([&] {
            {
                // The inner block ends before the last check, so that the first instance is gone
                // when the second one opens the file.
                const LogCapture log;
                UserDefaults defaults(UserDefaults::makeSettingsBackend(path));
                if (defaults.hasStoredValue("MVXPreferencesMeasurementToUse"))
                    return 1;
                defaults.setValue("MVXPreferencesMeasurementToUse", 2);
                defaults.sync();
                if (log.messages().size() != 1 || !log.messages().first().contains(path + " is damaged (") ||
                    !log.messages().first().contains(c.reason) ||
                    !log.messages().first().contains("It was kept as " + path + ".damaged"))
                    return 2;
            }
            return UserDefaults(UserDefaults::makeSettingsBackend(path)).intValue("MVXPreferencesMeasurementToUse") == 2
                       ? 0
                       : 3;
        }, 30);
        EXPECT_EQ(started, 0);
        const QFileInfo aside(path + ".damaged");
        // exists() follows a link to its target, so isSymLink() is asked as well: a link that was
        // moved counts as kept, whatever it points to.
        EXPECT_TRUE(aside.exists() || aside.isSymLink());
    }
}
