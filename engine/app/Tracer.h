#pragma once
// Writes chosen fields over time as JSON lines: {"t": game s, "rt": real s, "frame": n, "Type.field": v}.
// Class-wide fields give one value; instance fields give the value of the one live component of that
// type, a list when there are several, null when there is none.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;
struct FieldInfo;
struct TypeInfo;

class Tracer {
public:
    // Checks every name against the type registry; nullopt and an error naming the first bad one.
    static std::optional<Tracer> create(const std::vector<std::string>& names, double every,
                                        std::string& error);

    bool open(const std::string& file, std::string& error);  // empty: standard output
    void sample(const World& world);
    void close();

private:
    struct Item {
        std::string label;
        const TypeInfo* type = nullptr;
        const FieldInfo* field = nullptr;
        bool classWide = false;
    };
    std::vector<Item> items_;
    double every_ = 0;
    double nextAt_ = 0;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace eng
