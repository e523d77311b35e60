/*
 * Swaps the installed qtbase translator, which is kept in a function-static. The old translator is
 * removed before loading, so a failed load leaves none installed and Qt's English texts show.
 */
#include "base/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

void use_qt_translations(const std::string& code) {
    static std::unique_ptr<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QLocale(QString::fromStdString(code)), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(next.get());
    current = std::move(next);
}
