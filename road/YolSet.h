#pragma once
// One road set (yol = road): a stretch of road pieces in driving order, cycled by YolManager2.
#include <vector>

#include "engine/scene/Component.h"

class YolSet : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> yolParcalari;  // the pieces (parca = piece), scene data

    const std::vector<eng::Handle<eng::GameObject>>& getYolParcalari() const { return yolParcalari; }
};
