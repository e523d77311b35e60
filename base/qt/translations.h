// Qt's own texts (the buttons of the file and colour dialogs, the standard buttons) in the
// player's language, from Qt's translations (QLibraryInfo::TranslationsPath).
#pragma once
#include <string>

// Replaces Qt's translation by the one of the language code (base/i18n.h); a language Qt has no
// translation for leaves Qt's own English texts.
void use_qt_translations(const std::string& code);
