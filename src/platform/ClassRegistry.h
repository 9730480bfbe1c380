#pragma once
// Classes by name. Screens take the application object; every other class takes nothing.
// An unknown name is an empty result that callers must handle.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/DisplayObject.h"

namespace vimo {

class ClassRef {
public:
    using Factory = std::function<DisplayObjectPtr()>;
    using AppFactory = std::function<DisplayObjectPtr(DisplayObject& app)>;

    const std::string& name() const { return name_; }
    bool takesApp() const { return static_cast<bool>(makeApp_); }
    // nullptr when the class needs the other constructor form.
    DisplayObjectPtr create() const;
    DisplayObjectPtr create(DisplayObject& app) const;

private:
    friend class ClassRegistry;
    std::string name_;
    Factory make_;
    AppFactory makeApp_;
};

class ClassRegistry {
public:
    // The current run's classes (kept in its RunContext, answered by CurrentRun.cpp).
    static ClassRegistry& global();
    void add(const std::string& name, ClassRef::Factory f);
    void addAppClass(const std::string& name, ClassRef::AppFactory f);
    std::optional<ClassRef> find(const std::string& name) const;
    bool has(const std::string& name) const { return classes_.count(name) != 0; }
    void remove(const std::string& name) { classes_.erase(name); }

    template <class T>
    void add(const std::string& name) {
        add(name, [] { return std::static_pointer_cast<DisplayObject>(std::make_shared<T>()); });
    }

private:
    std::map<std::string, ClassRef> classes_;
};

// The platform's class lookup: logs and answers nothing for an unknown name.
std::optional<ClassRef> getDefinitionByName(const std::string& name);

} // namespace vimo
