#pragma once

#include "app/shell/ScriptLauncher.h"
#include "core/base/Lang.h"

namespace quellin {

/// Writes scripts into the private script folder and starts them in a terminal window.
class TerminalScriptLauncher : public ScriptLauncher {
  public:
    explicit TerminalScriptLauncher(Lang lang) : m_lang(lang) {}
    Outcome launch(const std::string& name, const std::string& script) override;

  private:
    Lang m_lang;
};

} // namespace quellin
