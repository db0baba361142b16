/*
 * Turns a list of "Type.field" names into resolved field pointers and writes their values as one
 * JSON object per line. create checks the names before a run starts, open picks the destination,
 * sample adds a line when one is due, and close ends the output. Until open succeeds, and again
 * after close, sample returns without writing.
 */
#include "engine/app/Tracer.h"

#include <nlohmann/json.hpp>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace eng {

std::optional<Tracer> Tracer::create(const std::vector<std::string>& names, double every,
                                     std::string& error) {
    Tracer t;
    t.every_ = every;
    for (const auto& name : names) {
        // Without a dot, find gives npos and npos + 1 wraps to 0, so "Foo" looks up type Foo and
        // then a field Foo in it.
        size_t dot = name.find('.');
        std::string typeName = name.substr(0, dot), fieldName = name.substr(dot + 1);
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) {
            error = "--trace: unknown type \"" + typeName + "\"";
            return std::nullopt;
        }
        Item item{name, type, nullptr, false};
        // A static field wins over an instance field of the same name.
        if ((item.field = type->findStatic(fieldName)))
            item.classWide = true;
        else
            item.field = type->findField(fieldName);
        if (!item.field || !item.field->dump) {
            error = "--trace: " + typeName + " has no field \"" + fieldName + "\"";
            return std::nullopt;
        }
        t.items_.push_back(item);
    }
    return t;
}

bool Tracer::open(const std::string& file, std::string& error) {
    if (file.empty()) {
        out_ = stdout;
        return true;
    }
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        error = "--trace-out: cannot write " + file;
        return false;
    }
    ownsFile_ = true;
    return true;
}

void Tracer::sample(const World& world) {
    if (!out_ || items_.empty()) return;
    const Time& time = world.time();
    if (every_ > 0) {
        // The tolerance absorbs rounding in the summed frame times. With every_ at 0.5 and nextAt_
        // at 1.0, a frame at 1.7 writes one line and moves nextAt_ to 2.0, so skipped marks are
        // not made up.
        if (time.time + 1e-9 < nextAt_) return;
        while (nextAt_ <= time.time + 1e-9) nextAt_ += every_;
    }
    nlohmann::json line = nlohmann::json::object();
    line["t"] = time.time;
    line["rt"] = time.realTime;
    line["frame"] = time.frameCount;
    for (const Item& item : items_) {
        if (item.classWide) {
            line[item.label] = item.field->dump(nullptr);
            continue;
        }
        nlohmann::json values = nlohmann::json::array();
        world.forEachComponent(*item.type, [&](Component& c) { values.push_back(item.field->dump(&c)); });
        if (values.empty())
            line[item.label] = nullptr;
        else if (values.size() == 1)
            line[item.label] = values[0];
        else
            line[item.label] = values;
    }
    std::string text = line.dump();
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
}

void Tracer::close() {
    if (out_) std::fflush(out_);
    // Standard output is flushed but stays open, since the runner may still print its summary
    // there.
    if (ownsFile_ && out_) std::fclose(out_);
    out_ = nullptr;
    ownsFile_ = false;
}

}  // namespace eng
