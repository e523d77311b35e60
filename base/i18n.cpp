#include "base/i18n.h"

#include <libintl.h>
#include <sys/stat.h>

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {
constexpr const char* kDomain = "pelto";

// The row of kLanguages in force; 0, the language of the message ids, until one is chosen.
std::atomic<size_t> g_language{0};

std::mutex g_mutex;  // the saved environment below and the changes of the locale
bool g_saved = false;
std::optional<std::string> g_env_language;  // LANGUAGE as the program found it
std::string g_env_messages;                 // the message locale as the program found it

std::optional<size_t> language_row(std::string_view code) {
    for (size_t i = 0; i < std::size(kLanguages); ++i)
        if (code == kLanguages[i].code) return i;
    return std::nullopt;
}

// The language part of a locale name: "de" of "de_DE.UTF-8@euro".
std::string_view language_of(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

// The C/POSIX locale, in which gettext gives the message ids whatever LANGUAGE says.
bool c_locale(std::string_view locale) {
    return locale.empty() || locale == "POSIX" || language_of(locale) == "C";
}

std::string getenv_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

LocaleEnv LocaleEnv::current() {
    LocaleEnv env{getenv_text("LC_ALL"), getenv_text("LC_MESSAGES"), getenv_text("LANG"), getenv_text("LANGUAGE")};
    // LANGUAGE as the player set it, not as use_language has set it since.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_saved) env.language = g_env_language.value_or("");
    return env;
}

bool known_language(std::string_view code) { return language_row(code).has_value(); }

std::string choose_language(std::string_view setting, const LocaleEnv& env) {
    if (known_language(setting)) return std::string(setting);
    const std::string& locale = !env.lc_all.empty() ? env.lc_all : !env.lc_messages.empty() ? env.lc_messages : env.lang;
    if (c_locale(locale)) return kLanguages[0].code;
    // LANGUAGE lists languages in the order of preference, as gettext reads it.
    std::string_view list = env.language;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (known_language(language_of(entry))) return std::string(language_of(entry));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    if (known_language(language_of(locale))) return std::string(language_of(locale));
    return "en";
}

std::string catalogue_folder(const std::string& program_folder, const char* locale_from_bin) {
    const std::string own = program_folder + "locale";
    struct stat st{};
    if (::stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return own;
    return program_folder + locale_from_bin;
}

void set_catalogue_folder(const std::string& folder) {
    ::bindtextdomain(kDomain, folder.c_str());
    ::bind_textdomain_codeset(kDomain, "UTF-8");
}

void use_language(const std::string& code) {
    const size_t row = language_row(code).value_or(0);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_saved) {
        if (const char* v = std::getenv("LANGUAGE")) g_env_language = v;
        const char* m = std::setlocale(LC_MESSAGES, nullptr);
        g_env_messages = m ? m : "C";
        g_saved = true;
    }
    if (row == 0) {
        // The message ids need no catalogue: the environment goes back to what the player set,
        // for the system's own messages and for the programs the game starts.
        g_language = 0;
        if (g_env_language) ::setenv("LANGUAGE", g_env_language->c_str(), 1);
        else ::unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, g_env_messages.c_str());
        return;
    }
    // gettext reads LANGUAGE only when the message locale is not "C"; C.UTF-8 is built into the
    // C library, so this holds on a machine without any other locale.
    ::setenv("LANGUAGE", kLanguages[row].code, 1);
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_MESSAGES, name)) break;
    // A new textdomain call drops what gettext has cached for the language before.
    ::textdomain(::textdomain(nullptr));
    g_language = row;
}

std::string current_language() { return kLanguages[g_language.load()].code; }

const char* tr(const char* ja) {
    if (g_language.load() == 0) return ja;
    return ::dgettext(kDomain, ja);
}

std::string tr_format(const char* ja, ...) {
    const char* fmt = tr(ja);
    va_list ap;
    va_start(ap, ja);
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(size_t(n));
    }
    va_end(ap2);
    return out;
}
