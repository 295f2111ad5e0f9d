#pragma once

#include "app/guide/BoxView.h"
#include "app/guide/GuideLook.h"
#include "core/base/Lang.h"

#include <string>
#include <vector>

namespace quellin {

/// Ways to cope without the preparation, as a bulleted list under its title.
class AlternativesView final : public BoxView {
    Q_OBJECT

  public:
    AlternativesView(const std::vector<std::string>& alternatives, Lang lang, const GuideLook& look,
                     QWidget* parent = nullptr);
};

} // namespace quellin
