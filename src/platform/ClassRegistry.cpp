/*
 * Builds display objects from names registered in a ClassRegistry. add and addAppClass fill the
 * same ClassRef slot, so one name can hold both constructor forms, and find hands out a copy of
 * that ref. create(app) prefers the application-taking factory and falls back to the plain one,
 * which logs and answers nullptr when only the app form exists.
 */
#include "platform/ClassRegistry.h"

#include "platform/Log.h"

namespace vimo {

DisplayObjectPtr ClassRef::create() const {
    if (!make_) {
        trace("Class " + name_ + " needs a constructor argument");
        return nullptr;
    }
    return make_();
}

DisplayObjectPtr ClassRef::create(DisplayObject& app) const {
    if (makeApp_) return makeApp_(app);
    return create();
}

void ClassRegistry::add(const std::string& name, ClassRef::Factory f) {
    // Registering a name again replaces only this factory; a factory of the other form set earlier
    // stays.
    ClassRef& c = classes_[name];
    c.name_ = name;
    c.make_ = std::move(f);
}

void ClassRegistry::addAppClass(const std::string& name, ClassRef::AppFactory f) {
    ClassRef& c = classes_[name];
    c.name_ = name;
    c.makeApp_ = std::move(f);
}

std::optional<ClassRef> ClassRegistry::find(const std::string& name) const {
    auto it = classes_.find(name);
    if (it == classes_.end()) return std::nullopt;
    return it->second;
}

std::optional<ClassRef> getDefinitionByName(const std::string& name) {
    auto c = ClassRegistry::global().find(name);
    if (!c) trace("ReferenceError: Variable " + name + " is not defined.");
    return c;
}

} // namespace vimo
