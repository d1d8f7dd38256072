#pragma once
#include <string>

namespace hm {

// Something loaded from the data folder by path and shared by identity: item records,
// templates, clips, sprites, materials.
class Asset {
public:
    virtual ~Asset() = default;
    // Its canonical path, one for every spelling that finds the file ("ItemData/k1").
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

}  // namespace hm
