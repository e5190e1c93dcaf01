# KESTREL message catalog: Spanish.
# One message per line as set.number:text; code page 437, accented letters
# written as \xHH escapes. Lines that do not begin with a digit are ignored.

# The help printed by KESTREL /?
0.0:  KESTREL es un shell de texto (TUI) para FreeDOS.
0.1:  Este programa se distribuye sin ninguna garant\xa1a.
0.2:  Uso: KESTREL [/?]    /? muestra esta ayuda.

# Start-up failure and the prompt after a command
1.0:No se puede inicializar el subsistema QUARTZ.
1.1:\r\nPulse una tecla para volver a RARIRODA.

# Desktop menu: Internal Applications
2.0:Aplicaciones internas
2.1:Gestor de archivos
2.2:Ejecutar

# Desktop menu: Exit
3.0:Salir
3.1:Salir de KESTREL

# File manager window title
4.0:Gestor de archivos

# File manager: File menu
5.0:Archivo
5.1:Abrir
5.2:Nuevo directorio
5.3:Cerrar

# File manager: Edit menu and its Change Attribute submenu
6.0:Edici\xa2n
6.1:Cortar
6.2:Copiar
6.3:Pegar
6.4:Cambiar nombre
6.5:Cambiar atributos
6.6:Para archivar
6.7:Oculto
6.8:Solo lectura
6.9:Sistema
6.10:Eliminar

# File manager: View menu
7.0:Ver
7.1:Actualizar
7.2:Mostrar elementos para archivar
7.3:Mostrar elementos ocultos
7.4:Mostrar elementos de solo lectura
7.5:Mostrar elementos de sistema

# File manager: Go menu
8.0:Ir
8.1:Atr\xa0s
8.2:Adelante
8.3:Subir

# New-directory prompt
9.0:Nuevo directorio
9.1:Nombre del directorio:

# Rename prompt
10.0:Cambiar nombre
10.1:Nuevo nombre:

# File manager: caption of the attribute line
11.0:Atributos del elemento:

# Command prompt
12.0:Ejecutar
12.1:Comando a ejecutar:

# File manager: what a failed command tells (%1 to %4 are filled in)
13.0:No se puede abrir %1: no se puede iniciar el int\x82rprete de \xa2rdenes (%2).
13.1:No se puede abrir %1: %2.
13.2:No se puede crear el directorio %1: %2.
13.3:No se puede cambiar el nombre de %1 a %2: %3.
13.4:No se puede copiar %1: %2.
13.5:%1 no se copi\xa2 entero. Entradas no copiadas: %2. La primera: %3, %4.
13.6:No se puede mover %1: %2. No se movi\xa2 nada.
13.7:No se puede borrar %1: %2.
13.8:%1 no se borr\xa2 entero. Entradas no borradas: %2. La primera: %3, %4.
13.9:No se pueden cambiar los atributos de %1: %2.
13.10:Pegado detenido en %1, que no se copi\xa2. Entradas copiadas: %2.
13.11:Borrado detenido en %1. Entradas borradas: %2.
13.12:%1: la ruta es demasiado larga aqu\xa1. No se hizo nada.
13.13:No se puede pegar %1 sobre s\xa1 mismo ni dentro de s\xa1 mismo.
13.14:Este directorio es demasiado profundo para mostrarlo.

# File manager: why a command failed
14.0:no hay espacio suficiente
14.1:acceso denegado
14.2:el archivo ya existe
14.3:ruta demasiado larga
14.4:no existe el archivo o el directorio
14.5:no es la misma unidad
14.6:no se sigue un enlace

# File manager: the progress window of a long command
15.0:Copiando:
15.1:Borrando:
15.2:Cancelar
15.3:%1 de %2
15.4:Entradas: %1, %2
15.5:Entradas: %1
15.6:%1 KB
15.7:%1 MB
