/*
 * Writes log lines as Qt logging messages, with one Qt category for each category name. A category
 * is made when its name is first used and then kept in static maps, so later lines reuse it.
 */
#include "app/platform/LoggingCategoryLog.h"

#include "core/base/Product.h"

#include <QLoggingCategory>
#include <map>
#include <memory>
#include <mutex>

namespace quellin {

namespace {

// Categories must outlive every use and are made once per name.
QLoggingCategory& categoryNamed(std::string_view category) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<std::string>, std::less<>> names;
    // Declared after the names, so it is destroyed first, while the text its categories point to
    // still exists.
    static std::map<std::string, std::unique_ptr<QLoggingCategory>, std::less<>> categories;
    const std::lock_guard lock(guard);
    if (const auto found = categories.find(category); found != categories.end()) {
        return *found->second;
    }
    // QLoggingCategory keeps the pointer it is given and copies nothing, so the text needs a place
    // of its own that never moves.
    auto& name = names[std::string(category)];
    name = std::make_unique<std::string>(std::string(Product::identifier) + "." +
                                         std::string(category));
    auto& made = categories[std::string(category)];
    made = std::make_unique<QLoggingCategory>(name->c_str());
    return *made;
}

} // namespace

void LoggingCategoryLog::write(std::string_view category, Severity severity,
                               const std::string& line) {
    const auto& logging = categoryNamed(category);
    switch (severity) {
    case Severity::info:
        qCInfo(logging).noquote() << QString::fromStdString(line);
        return;
    case Severity::error:
        qCCritical(logging).noquote() << QString::fromStdString(line);
        return;
    }
}

} // namespace quellin
