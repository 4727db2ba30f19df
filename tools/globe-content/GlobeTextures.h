#pragma once

#include "ContentLevels.h"
#include "Raster.h"
#include "SourceData.h"

namespace kst {

// Makes the whole-globe pictures (2·half × half, equirectangular) of one resolution in every
// style from the source data. The pictures that several styles share (water, elevation, day
// surface) are made once per level.
class GlobeTextures {
 public:
  GlobeTextures(const SourceData& data, const ContentLevel& level);

  const Raster& water() const { return water_; }  // 1 on open water, 0 on land
  const Raster& metres() const { return metres_; }

  Raster Surface() const;   // RGB day surface, relief-shaded where the imagery is coarser
  Raster Specular() const;  // grey: water shines, land and sea ice stay matte
  Raster Normal() const;    // land relief; water is flat
  Raster Lights() const;    // RGB night lights on black
  Raster Clouds() const;    // grey + alpha
  Raster Borders(const Raster& surface) const;  // surface with coastlines and borders
  Raster Sea() const;          // "Waterless": land imagery and dry sea floor, relief-shaded
  Raster SeaSpecular() const;  // former sea floor faintly glossy
  Raster SeaNormal() const;    // relief of land and sea floor
  Raster Aster() const;        // elevation through the ASTER colour ramp

 private:
  const SourceData& data_;
  const ContentLevel& level_;
  int width_, height_;
  Raster water_;
  Raster lakes_;  // 1 on inland water, which the imagery leaves black
  Raster metres_;
};

}  // namespace kst
