// KFM tool, least form: the empty tool the asset caches build (model path, root name, the two
// default transitions) and a reader of a KFM file's header and model record, text or binary.
// Sequences, transitions and groups are not read yet.
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiKFMTool : public NiRefObject {
public:
  enum Result : uint32_t { KFM_SUCCESS = 0, KFM_ERR_FILE_IO = 13, KFM_ERR_FILE_FORMAT = 14, KFM_ERR_FILE_VERSION = 15 };
  enum TransitionType : uint32_t { TYPE_BLEND = 0, TYPE_MORPH = 1, TYPE_FADE = 2, TYPE_CHAIN = 3 };
  static constexpr const char* HEADER = ";Meshwork KFM File Version ";

  struct Transition {
    uint32_t m_eType;
    float m_fDuration;
    uint32_t m_uiDefaultKind;  // 4 default synchronised, 5 default non-synchronised, 6 other
  };

  explicit NiKFMTool(const char* modelPath = "");

  // 0 when the file was read; 13 cannot open, 14 malformed, 15 not a KFM file or too new.
  uint32_t LoadFile(const char* path);
  // The model path, joined to the KFM file's folder when relative.
  const char* GetModelPath();
  const NiInternedString& GetModelRoot() const { return m_kModelRoot; }
  const std::string& GetBasePath() const { return m_kBasePath; }
  const Transition& GetDefaultSyncTransition() const { return m_kDefaultSync; }
  const Transition& GetDefaultNonSyncTransition() const { return m_kDefaultNonSync; }

private:
  uint32_t ReadText(const std::string& body);
  uint32_t ReadBinary(const std::string& body, uint32_t version);

  std::string m_kBasePath;
  NiInternedString m_kModelPath;
  NiInternedString m_kResolvedModelPath;
  NiInternedString m_kModelRoot;
  NiInternedString m_kDefaultNifPath;
  Transition m_kDefaultSync{TYPE_MORPH, 0.25f, 4};
  Transition m_kDefaultNonSync{TYPE_FADE, 0.25f, 5};
};

using NiKFMToolPtr = NiPointer<NiKFMTool>;
