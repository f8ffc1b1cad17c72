// A unit's named textured quad shows an interface image: the image's texture on the base map and
// its rectangle of the texture on the four corners, each corner keeping its side. Anything missing
// (a model not loaded, no such geometry, an untextured one, an image that does not resolve or has
// no texture) is refused with nothing changed.
#include <gtest/gtest.h>

#include <memory>

#include "GameSource/AxGameScript/export/AxExportEntityTexture.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/NifEngineFixture.h"

namespace entity_texture_test {

// The one unit in the test world carries this id; the last check uses the value one above it,
// which no unit here has.
constexpr uint64_t kSign = 0x0002000000000042ull;

// Readiness is a plain switch here, so a test can keep the model attached and still have the actor
// report it as not loaded.
class LoadedActor : public actortest::TestActor {
public:
  using TestActor::TestActor;
  bool IsModelReady() const override { return ready; }
  bool ready = true;
};

// A world holding a single NPC, created by the object manager and then listed in m_npcs. It starts
// without an actor; the test supplies one later.
struct SignWorld : MainWorldState {
  SignWorld() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    sign = static_cast<Unit*>(m_objects->Create(kObjManNPC));
    sign->SetId(kSign);
    m_npcs->Add(sign);
  }
  Unit* sign = nullptr;
};

class ExportEntityTexture : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // The store is handed over by address, so TearDown clears the pointer before this fixture's
    // member goes away.
    SetDataStorage(&store);
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    // A 64 x 32 texture; "Boards.plank" its right half's top row of 32 x 16.
    auto* boards = new GeImagesetImpl(screen, "Boards", "ui\\boards.tga", 64, 32);
    boards->Setup();
    boards->AddImage(new GeStaticImageImpl(boards, "plank", GeRect{32, 0, 32, 16}, 0, 0, 0, 0));
    boards->Texture = NiSourceTexture::Create(new NiPixelData(64, 32, NiPixelFormatDesc::RGBA32));
    // These scales turn pixels into texture coordinates: the left edge 32 / 64 gives u 0.5, the
    // right edge (32 + 32) / 64 gives 1, and the bottom edge 16 / 32 gives v 0.5.
    boards->TexelScaleX = 1.0f / 64.0f, boards->TexelScaleY = 1.0f / 32.0f;
    screen->RegisterImageset(boards);
    texture = boards->Texture;
    // This set is given an image but no Texture, so "Bare.none" can be found by name and still has
    // nothing to show.
    auto* bare = new GeImagesetImpl(screen, "Bare", "ui\\bare.tga", 16, 16);
    bare->Setup();
    bare->AddImage(new GeStaticImageImpl(bare, "none", GeRect{0, 0, 8, 8}, 0, 0, 0, 0));
    screen->RegisterImageset(bare);
  }
  // Undoes SetUp in reverse: the fixture's own texture reference goes first, then the screen
  // module and the store, and the engine last.
  void TearDown() override {
    texture = nullptr;
    GeScreenModuleImpl::DestroyInstance();
    SetDataStorage(nullptr);
    niftest::NifEngineTest::TearDown();
  }
  GeDataStorage store;
  NiTexturePtr texture;
};

TEST_F(ExportEntityTexture, ANamedQuadShowsTheImagesRectangleOfItsTexture) {
  SignWorld world;
  const AxIdType id = AxIdType::FromValue(kSign);
  // The unit is already in the world but SetActor has not run, so the call has no model to search.
  EXPECT_FALSE(SetEntityGeometryTexture(id, "Board", "Boards.plank")) << "no actor";
  NiPointer<NiNode> model = new NiNode;
  NiTriShape* board = actortest::MakeSquare("Board", 10.0f, NiColor{1, 1, 1});
  NiTriShape* plain = actortest::MakeSquare("Plain", 10.0f, NiColor{1, 1, 1}, false);
  NiTriShape* bare = actortest::MakeSquare("Bare", 10.0f, NiColor{1, 1, 1}, true, 0);
  model->AttachChild(board);
  model->AttachChild(plain);
  model->AttachChild(bare);
  auto* actor = new LoadedActor();
  actor->SetModel(model);
  world.sign->SetActor(actor);
  // uv points into the board's live coordinates, so later reads through it see edits made in
  // place, while before is a separate copy to compare with.
  const NiTexCoord* uv = board->GetModelData()->GetTextureSet(0);
  const std::vector<NiTexCoord> before(uv, uv + 4);
  auto* base = static_cast<NiTexturingProperty*>(board->GetProperty(NiProperty::TEXTURING))->GetBaseMap();

  // Each row spoils one condition and keeps the others valid; the last uses the names that later
  // succeed and differs only in ready.
  const struct {
    const char* what;
    const char* geometry;
    const char* image;
    bool ready;
  } refused[] = {
      {"no such geometry", "Nothing", "Boards.plank", true},
      {"the model itself", "", "Boards.plank", true},
      {"no texturing", "Plain", "Boards.plank", true},
      {"no texture coordinates", "Bare", "Boards.plank", true},
      {"no such image", "Board", "Boards.knot", true},
      {"an image without a texture", "Board", "Bare.none", true},
      {"the model not loaded", "Board", "Boards.plank", false},
  };
  // The rows share one board, so its base map and corners are checked after every refusal,
  // including those aimed at another geometry.
  for (const auto& c : refused) {
    actor->ready = c.ready;
    EXPECT_FALSE(SetEntityGeometryTexture(id, c.geometry, c.image)) << c.what;
    EXPECT_EQ(base->GetTexture(), nullptr) << c.what;
    EXPECT_EQ(std::vector<NiTexCoord>(uv, uv + 4), before) << c.what;
  }
  actor->ready = true;
  ASSERT_TRUE(SetEntityGeometryTexture(id, "Board", "Boards.plank"));
  EXPECT_EQ(base->GetTexture(), texture);
  // The square's corners (0,0) (1,0) (0,1) (1,1) take the rectangle u 0.5..1, v 0..0.5.
  const NiTexCoord expected[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}};
  // Each corner is scaled into the rectangle as u * 0.5 + 0.5 and v * 0.5, so (0,1) becomes
  // (0.5,0.5). A mirrored or swapped corner would fail here.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(uv[i].u, expected[i].u) << i;
    EXPECT_FLOAT_EQ(uv[i].v, expected[i].v) << i;
  }
  // The geometry and image names have just worked, so only the id can cause this refusal.
  EXPECT_FALSE(SetEntityGeometryTexture(AxIdType::FromValue(kSign + 1), "Board", "Boards.plank")) << "another id";
}

}  // namespace entity_texture_test
