kestrel_fuzz(dos_path platform/dos_drive.cpp platform/dos_names.cpp platform/cp437.cpp
    platform/dos_find.cpp platform/dos_file.cpp platform/dos_attr.cpp platform/dos_error.cpp)
