#pragma once
// A small UI world for tests: a root, widgets placed in UI units, touches given in UI units, and a
// component that writes down the UI events its object gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"

namespace eng::test {

// Writes "<object> press 1", "<object> drag <under|null>", "<object> click", "<object> value" to a log.
class UiEventProbe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    int bumps = 0;

    void onPress(bool down) override { write(down ? "press 1" : "press 0"); }
    void onDrag(GameObject* under) override {
        write("drag " + (under ? under->name() : std::string("null")));
    }
    void onClick() override { write("click"); }
    void onValueChanged() override { write("value"); }
    void bump() { ++bumps; }

private:
    void write(const std::string& what) {
        if (log) log->push_back(gameObject().name() + " " + what);
    }
};

// Records the UI quads of the last frame; everything else goes to a null renderer.
class RecordingRenderer final : public Renderer {
public:
    explicit RecordingRenderer(glm::ivec2 size = {1280, 720}) : null_(size) {}

    std::vector<UiQuad> quads;  // of the frame being drawn (cleared by beginFrame)

    TextureHandle createTexture(const ImageView& image, const TextureOptions& options = {}) override {
        ++texturesCreated;
        return null_.createTexture(image, options);
    }
    bool updateTexture(TextureHandle texture, const ImageView& image) override {
        return null_.updateTexture(texture, image);
    }
    void destroyTexture(TextureHandle texture) override { null_.destroyTexture(texture); }
    glm::ivec2 textureSize(TextureHandle texture) const override { return null_.textureSize(texture); }
    bool isTextureValid(TextureHandle texture) const override { return null_.isTextureValid(texture); }
    TextureHandle placeholderTexture() const override { return null_.placeholderTexture(); }
    MeshHandle createMesh(const MeshData& mesh) override { return null_.createMesh(mesh); }
    void destroyMesh(MeshHandle mesh) override { null_.destroyMesh(mesh); }
    void beginFrame(const FrameParams& params) override {
        quads.clear();
        null_.beginFrame(params);
    }
    void drawMesh(MeshHandle mesh, const Material& material, const glm::mat4& world) override {
        null_.drawMesh(mesh, material, world);
    }
    void drawParticles(const ParticleBatch& batch) override { null_.drawParticles(batch); }
    void drawStretchedQuad(const StretchedQuad& quad) override { null_.drawStretchedQuad(quad); }
    void drawBlobShadow(const BlobShadow& shadow) override { null_.drawBlobShadow(shadow); }
    void drawUiQuad(const UiQuad& quad) override {
        quads.push_back(quad);
        null_.drawUiQuad(quad);
    }
    void endFrame() override { null_.endFrame(); }
    void requestCapture(const std::filesystem::path& file) override { null_.requestCapture(file); }
    const FrameStats& lastFrameStats() const override { return null_.lastFrameStats(); }
    glm::ivec2 drawableSize() const override { return null_.drawableSize(); }
    void setDrawableSize(glm::ivec2 size) { null_.setDrawableSize(size); }
    size_t liveTextures() const { return null_.textureCount(); }

    int texturesCreated = 0;

private:
    NullRenderer null_;
};

// Begins the renderer's frame before the UI draws, as the graphics system does.
class FrameBegin final : public WorldSystem {
public:
    explicit FrameBegin(Renderer& r) : renderer_(r) {}
    void render(World&) override { renderer_.beginFrame({}); }
    void renderEnd(World&) override { renderer_.endFrame(); }

private:
    Renderer& renderer_;
};

constexpr double kFrame = 1.0 / 60.0;

// Adds a system to the world for as long as it lives.
struct SystemJoin {
    SystemJoin(World& w, WorldSystem& s) : world(w), system(s) { world.addSystem(&system); }
    ~SystemJoin() { world.removeSystem(&system); }
    World& world;
    WorldSystem& system;
};

class UiFixture : public ::testing::Test {
protected:
    World world;
    RecordingRenderer renderer;  // drawn to only after ui.setRenderer(&renderer)
    FrameBegin frameBegin{renderer};
    SystemJoin joinFrameBegin{world, frameBegin};  // before the UI, as the graphics system is
    UISystem ui{world};
    GameObject* root = nullptr;
    std::vector<std::string> log;

    UiFixture() {
        root = &world.createObject("UI Root");
        root->addComponent<UIRoot>();
    }

    // An object with a widget of type W (UIWidget, UISprite, UILabel...) at `position` in its parent.
    template <class W = UIWidget>
    W& widget(const std::string& name, glm::vec2 position, glm::vec2 size, int depth = 0,
              GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, &(parent ? *parent : *root).transform());
        o.transform().setLocalPosition({position, 0.0f});
        W* w = o.addComponent<W>();
        w->width = size.x;
        w->height = size.y;
        w->depth = depth;
        return *w;
    }
    // A widget that takes touches (a button) and logs its events.
    GameObject& button(const std::string& name, glm::vec2 position, glm::vec2 size, int depth = 0,
                       GameObject* parent = nullptr) {
        GameObject& o = widget(name, position, size, depth, parent).gameObject();
        o.addComponent<UIButton>();
        probe(o);
        return o;
    }
    UiEventProbe& probe(GameObject& o) {
        auto* p = o.addComponent<UiEventProbe>();
        p->log = &log;
        return *p;
    }

    // Touches at points in UI units (converted to the top-left-origin pixels of input events).
    glm::vec2 toPixels(glm::vec2 ui) {
        const float w = static_cast<float>(world.input().screenWidth());
        const float h = static_cast<float>(world.input().screenHeight());
        const glm::vec2 p = ui / (768.0f / h) + glm::vec2(w, h) * 0.5f;
        return {p.x, h - p.y};
    }
    void touch(InputEvent::Type type, int id, glm::vec2 ui) {
        InputEvent e{type};
        e.touchId = id;
        e.position = toPixels(ui);
        world.input().push(e);
    }
    void down(glm::vec2 ui, int id = 0) { touch(InputEvent::Type::TouchDown, id, ui); }
    void move(glm::vec2 ui, int id = 0) { touch(InputEvent::Type::TouchMove, id, ui); }
    void up(glm::vec2 ui, int id = 0) { touch(InputEvent::Type::TouchUp, id, ui); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // The log since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace eng::test
