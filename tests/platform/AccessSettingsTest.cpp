/*
 * Pins how an access setting is resolved from two INI files: a non-empty value under [Access] in
 * the program's own file wins, then the one in the defaults file, and failing both the result is
 * empty. The fixture points AppPaths at a temporary folder, so its tests put real files there and
 * read them through ReadAccessSetting. Other tests cover the file mode after a write through
 * ProgramIni, the comparison of secrets and the splitting of name lists.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"

#include <sys/stat.h>

using namespace platform;

namespace
{

class AccessSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // The INI paths derive from this override, so it has to be in place before a test asks for
    // one.
    void SetUp() override { AppPaths::OverrideExe(dir.path(), "ZRT_WIFI"); }
    void TearDown() override { AppPaths::OverrideExe(QString(), QString()); }

    // Replaces the whole file, since WriteOnly truncates it. A failed ASSERT_TRUE returns from
    // this helper only; the calling test is marked as failed but runs on.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(AccessSettingsTest, ProgramIniWinsOverTheDefaultsFile)
{
    put(AppPaths::DefaultsIniPath(),
        "[Access]\nServiceAccessCode=from-defaults\nWiFiKeyDefault=key-defaults\n"
        "PresetAccessPrefix=\n");
    put(AppPaths::IniPath(), "[Main]\nIP=1\n[Access]\nServiceAccessCode=own-code\nPassWord=\n");

    EXPECT_EQ(ReadAccessSetting(access::ServiceAccessCode), "own-code");
    EXPECT_EQ(ReadAccessSetting(access::WiFiKeyDefault), "key-defaults");
    // Empty in the INI and absent in the defaults, or empty in both: no value.
    EXPECT_EQ(ReadAccessSetting(access::PassWord), "");
    EXPECT_EQ(ReadAccessSetting(access::PresetAccessPrefix), "");
    // This key stands in neither file.
    EXPECT_EQ(ReadAccessSetting(access::PresetAccessSuffix), "");
}

TEST_F(AccessSettingsTest, EmptyValueInIniFallsBackAndNoFilesGiveNothing)
{
    // Neither file exists yet, so a missing file has to read as no value.
    EXPECT_EQ(ReadAccessSetting(access::ServiceAccessCode), "");
    put(AppPaths::DefaultsIniPath(), "[Access]\nServiceAccessCode=from-defaults\n");
    put(AppPaths::IniPath(), "[Access]\nServiceAccessCode=\n");
    EXPECT_EQ(ReadAccessSetting(access::ServiceAccessCode), "from-defaults");
    // Only the [Access] section counts.
    put(AppPaths::IniPath(), "[Main]\nServiceAccessCode=elsewhere\n");
    EXPECT_EQ(ReadAccessSetting(access::ServiceAccessCode), "from-defaults");
}

TEST_F(AccessSettingsTest, ProgramIniHoldingAccessSettingsStaysPrivate)
{
    put(AppPaths::IniPath(), "[Access]\nServiceAccessCode=own-code\n");
    // Starts from mode 0644 whatever the umask, so the 0600 found below can only come from the
    // write.
    ASSERT_TRUE(QFile::setPermissions(AppPaths::IniPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther));
    // Only [Main] is touched, so the mode must tighten even when no access setting changes.
    ProgramIni().WriteString("Main", "IP", "192.168.4.1");
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(AppPaths::IniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SecretsEqual, ComparesWholeTexts)
{
    // One text is a prefix of the other in both orders, so a comparison stopping at the shorter
    // length would fail.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"abc", "abc", true},  {"", "", true},       {"abc", "abd", false},
        {"abc", "ab", false},  {"ab", "abc", false}, {"", "a", false},
        {"ABC", "abc", false}, {"код", "код", true}, {"код", "код ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecretsEqual(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal)
            << c.a << " / " << c.b;
}

TEST(NameListSetting, SplitsOnSemicolonsTrimsAndDropsEmptyEntries)
{
    struct Case {
        const char* value;
        QStringList names;
    };
    // The value " ; ;" splits into three pieces that are all empty once trimmed. The blank inside
    // a name is kept.
    const Case cases[] = {
        {"", {}},
        {" ; ;", {}},
        {"Иванов", {QStringLiteral("Иванов")}},
        {" Петров ;Сидоров С.;", {QStringLiteral("Петров"), QStringLiteral("Сидоров С.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitNameList(QString::fromUtf8(c.value)), c.names) << c.value;
}
