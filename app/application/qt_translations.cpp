// Loading Qt's Bulgarian translation from the folder Qt was built to read translations from, and the
// locale Qt's dialogs format their dates with.
#include "app/application/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The translation of the Qt base modules (Core, Gui, Widgets, PrintSupport), the ones the program uses.
constexpr char kQtBaseCatalogue[] = "qtbase";
// Qt names its months and days from its own tables: the system need not have the locale installed.
constexpr char kDatesLocale[] = "bg_BG.UTF-8";
constexpr char kNumbersLocale[] = "C";
// The categories the user's settings keep for Qt too.
constexpr const char* kUsersCategories[] = {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"};

// The environment as the user gave it, put back once Qt has read its locale, so that the C library
// and the programs the program starts (the desktop's opener, LibreOffice) see the user's own.
std::vector<std::pair<std::string, std::optional<std::string>>>& UsersEnvironment() {
  static std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  return saved;
}

void Set(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  UsersEnvironment().emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name, value.c_str(), 1);
}

}  // namespace

void PrepareQtLocale() {
  if (const char* all = std::getenv("LC_ALL"); all && *all) {
    const std::string value = all;
    for (const char* category : kUsersCategories) Set(category, value);
    UsersEnvironment().emplace_back("LC_ALL", value);
    ::unsetenv("LC_ALL");
  }
  Set("LC_TIME", kDatesLocale);
  Set("LC_NUMERIC", kNumbersLocale);
}

void SettleLocales() {
  auto& saved = UsersEnvironment();
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
  saved.clear();
  std::setlocale(LC_ALL, "");
  // Numbers in files and on screen use the decimal point, whatever the user's locale, and no group
  // separator: a comma in "1,200.5" reads as the decimal comma of the country's own writing.
  std::setlocale(LC_NUMERIC, kNumbersLocale);
  QLocale shown = QLocale::system();
  shown.setNumberOptions(QLocale::OmitGroupSeparator);
  QLocale::setDefault(shown);
}

namespace {

// The texts of Qt's print dialog that its Bulgarian catalogue leaves in English.
constexpr std::pair<const char*, const char*> kLeftByQt[] = {
    {"Double Sided Printing", "Двустранен печат"},
    {"Off", "Изключен"},
    {"Long side binding", "Подвързване по дългата страна"},
    {"Short side binding", "Подвързване по късата страна"},
    {"Pages", "Страници"},
};

class LeftByQtTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    // Only the print dialogs' own: another window's "Off" may mean something else.
    const std::string_view of = context ? context : "";
    if (of.find("Print") == std::string_view::npos && of.find("Cups") == std::string_view::npos &&
        of.find("PageSetup") == std::string_view::npos)
      return {};
    for (const auto& [english, bulgarian] : kLeftByQt)
      if (std::string_view(source) == english) return QString::fromUtf8(bulgarian);
    return {};
  }
};

}  // namespace

std::vector<std::string> QtTextsTranslatedHere() {
  std::vector<std::string> texts;
  for (const auto& [english, bulgarian] : kLeftByQt) texts.emplace_back(english);
  return texts;
}

bool LoadQtTranslations(QCoreApplication& application) {
  // Searched after Qt's own, installed after it, for what that leaves.
  QCoreApplication::installTranslator(new LeftByQtTranslator(&application));
  // Owned by the application, so that it outlives every window that uses it.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QLocale(QLocale::Bulgarian, QLocale::Bulgaria), kQtBaseCatalogue, "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
