kestrel_fuzz(input_parser platform/input_parser.cpp platform/keycodes.cpp platform/cp437.cpp)
