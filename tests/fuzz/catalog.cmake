kestrel_fuzz(catalog nls/catalog.cpp platform)
