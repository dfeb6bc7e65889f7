// a file outside every library folder
