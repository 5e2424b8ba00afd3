// The exported kzhx6_* functions live beside this file, one family per source file.
