/*
 * Runs prefersX11() through a table of environments and command lines. Each case puts its three
 * variables into the real process environment, builds an argv as main() would get it, and compares
 * the answer. The variables are put back at the end of each turn, so no case sees the settings of
 * another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProcessSetup.h"

namespace quellmar {
namespace {

// Sets or clears one variable for the life of the object, restoring what stood before.
class ScopedVariable {
  public:
    // The old value is copied before the change, because the pointer from getenv() need not
    // survive a setenv(). A null value clears the variable; an empty string sets it to empty.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // m_had tells a variable that was unset from one that was empty; m_old is an empty string
        // in both cases.
        if (m_had) {
            ::setenv(m_name, m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

  private:
    // Kept as a pointer, so the name has to outlive the object; the literals used below do.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(PlatformChoice, X11UnderWaylandOnlyWhenAnXServerIsThereAndTheUserChoseNothing) {
    struct Case {
        const char* name;
        // In these three fields nullptr means unset and "" means set but empty.
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<std::string> arguments;
        bool x11;
    };
    const Case cases[] = {
        {"XWayland beside Wayland", ":0", "wayland-0", nullptr, {}, true},
        {"an empty platform variable is no choice", ":0", "wayland-0", "", {}, true},
        {"Wayland alone: no X server to go to", nullptr, "wayland-0", nullptr, {}, false},
        {"an empty DISPLAY is no X server", "", "wayland-0", nullptr, {}, false},
        {"X11 alone: Qt goes there by itself", ":0", nullptr, nullptr, {}, false},
        {"the user chose Wayland", ":0", "wayland-0", "wayland", {}, false},
        {"the user chose a list", ":0", "wayland-0", "wayland;xcb", {}, false},
        {"the user chose on the command line", ":0", "wayland-0", nullptr, {"-platform", "wayland"}, false},
        {"--platform counts as -platform", ":0", "wayland-0", nullptr, {"--platform", "wayland-egl"}, false},
        {"other arguments are no choice", ":0", "wayland-0", nullptr, {"-style", "fusion"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        std::vector<std::string> words = {"quellmar"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) {
            // The pointers lead into the strings of `words`, which must not grow or change from
            // here on.
            argv.push_back(w.data());
        }
        // As for main(), the list ends with a null that the count leaves out: "-style fusion"
        // gives a count of 3 and 4 pointers.
        argv.push_back(nullptr);
        EXPECT_EQ(prefersX11(static_cast<int>(words.size()), argv.data()), c.x11);
    }
}

}  // namespace
}  // namespace quellmar
