// The player's language: every text a player reads goes through tr(), which looks it up in the
// GNU gettext catalogue of the language in force (domain "pelto", po/<code>.po built into
// <catalogue folder>/<code>/LC_MESSAGES/pelto.mo).
//
// The message ids are the Japanese texts themselves: in Japanese tr() gives back its argument,
// byte for byte, without asking any catalogue. Another language looks the id up and falls back
// to the Japanese text when its catalogue lacks it. Files the programs write (settings, saved
// games, the trace log, the sound table) are never translated.
//
// A new language needs a po/<code>.po and a row of kLanguages, nothing else.
//
// tr is also the name of QObject's own translator: in a member of a Qt class, call ::tr.
#pragma once
#include <string>
#include <string_view>

// The languages a player may choose, each named in its own words. The first one is what the
// message ids are written in.
struct LanguageName {
    const char* code;  // as in the settings file and the catalogue folder
    const char* name;  // in the language itself
};
inline constexpr LanguageName kLanguages[] = {{"ja", "日本語"}, {"en", "English"}};
inline constexpr const char* kLanguageAuto = "auto";

// The locale variables the choice depends on, as the player's environment holds them (empty:
// unset); current() reads LANGUAGE as it was before use_language changed it.
struct LocaleEnv {
    std::string lc_all, lc_messages, lang, language;
    static LocaleEnv current();
};

// The language code for a setting ("auto", "ja", "en", ...) in an environment. "auto" follows
// the messages' locale as the C library reads it (LC_ALL, else LC_MESSAGES, else LANG):
// Japanese for a Japanese locale and for the C/POSIX locale (with any codeset), otherwise the
// first language of LANGUAGE that the game speaks, otherwise the locale's own language when it
// speaks it, otherwise English. A setting naming no language of kLanguages counts as "auto".
std::string choose_language(std::string_view setting, const LocaleEnv& env);

// True when code names a row of kLanguages.
bool known_language(std::string_view code);

// The folder of the catalogues: <program folder>/locale when it exists (the build's game folder,
// an unpacked archive), else the installed one, locale_from_bin relative to the program folder.
std::string catalogue_folder(const std::string& program_folder, const char* locale_from_bin);

// Binds the domain to folder, with UTF-8 texts whatever the locale's codeset.
void set_catalogue_folder(const std::string& folder);

// Puts a language in force for every later tr() (any thread may call tr meanwhile). A language
// other than Japanese makes the C library's message locale C.UTF-8 and sets LANGUAGE, so gettext
// finds the catalogue whether or not the environment's locale is installed on the machine;
// Japanese gives the environment back as it was.
void use_language(const std::string& code);
// The language in force ("ja" until use_language is called).
std::string current_language();

// The text for the player in the language in force.
const char* tr(const char* ja) __attribute__((format_arg(1)));
// printf with the format in the language in force: the catalogue may reorder the values with
// positional conversions (%2$s).
std::string tr_format(const char* ja, ...) __attribute__((format(printf, 1, 2)));
// Marks a text for the catalogue where it is stored (a table) rather than shown; tr() it where
// it is shown.
constexpr const char* tr_noop(const char* ja) { return ja; }
