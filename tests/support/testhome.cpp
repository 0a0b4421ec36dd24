#include "testhome.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char kRealHomeVariable[] = "QUINTARIS_TEST_REAL_HOME";

// Made during static initialisation, ahead of anything that reads these variables (Qt's standard paths, the
// engine's default folder, fontconfig's cache).
class PrivateHome
{
public:
    PrivateHome()
    {
        // A test program started by another one keeps the first one's real home.
        if (!std::getenv(kRealHomeVariable)) {
            const char *home = std::getenv("HOME");
            ::setenv(kRealHomeVariable, home ? home : "", 1);
        }
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quintaris-test-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("cannot create the test program's temporary home");
            std::abort();
        }
        m_path = pattern;
        ::setenv("HOME", m_path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_path + "/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_path + "/.config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_path + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_path + "/.cache").c_str(), 1);
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

const PrivateHome g_home;

} // namespace

namespace testhome {

QString path()
{
    return QString::fromLocal8Bit(g_home.path().c_str());
}

QString realHome()
{
    return qEnvironmentVariable(kRealHomeVariable);
}

} // namespace testhome
