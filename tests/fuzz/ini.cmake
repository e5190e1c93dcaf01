kestrel_fuzz(ini toolkit/core/ini.cpp toolkit/core/hash.cpp toolkit/core/skin.cpp platform)
