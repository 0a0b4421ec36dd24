/******************************************************************************
 * LEILAO.SQL 1.02
 * PARAMETROS: uma linha por chave. Dois programas que gravavam o mesmo
 * parâmetro ao mesmo tempo deixavam duas linhas, e GETPARAMS passava a falhar
 * para essa chave. Os nomes e os argumentos dos procedimentos não mudam: os
 * demais programas da família continuam a chamá-los como sempre.
 ******************************************************************************/

set TERM ^ ;

/* As linhas repetidas deixadas por versões anteriores: fica a mais recente
   (a de maior ID) de cada chave, a mesma que GETPARAMS passa a devolver. */
delete from PARAMETROS P
 where exists (select 1 from PARAMETROS Q
                where Q.ID > P.ID
                  and ((Q.APELIDO is null and P.APELIDO is null) or Q.APELIDO = P.APELIDO)
                  and Q.USUARIO = P.USUARIO
                  and Q.MODULO = P.MODULO
                  and Q.PARAMETRO = P.PARAMETRO
                  and Q.ANO = P.ANO
                  and Q.MES = P.MES)^

/* o índice abaixo não pode ver as linhas apagadas ainda por confirmar */
commit^

/* A chave inteira numa expressão, porque APELIDO nulo também precisa ser
   único. Cada texto leva o seu tamanho na frente, de modo que chaves
   diferentes nunca se confundem; brancos à direita não contam, como nas
   comparações dos procedimentos. Uma linha com USUARIO, MODULO, PARAMETRO,
   ANO ou MES nulo (que os procedimentos nunca encontram) fica fora do
   índice, como antes. */
create unique index PARAMETROS_CHAVE on PARAMETROS computed by (
       coalesce(char_length(trim(trailing from APELIDO)) || ':' || trim(trailing from APELIDO), '-')
    || '|' || char_length(trim(trailing from USUARIO)) || ':' || trim(trailing from USUARIO)
    || '|' || char_length(trim(trailing from MODULO)) || ':' || trim(trailing from MODULO)
    || '|' || char_length(trim(trailing from PARAMETRO)) || ':' || trim(trailing from PARAMETRO)
    || '|' || ANO || '|' || MES)^

/* Altera a linha existente ou, quando não há nenhuma, insere: duas gravações
   simultâneas da mesma chave não criam duas linhas (a segunda esbarra no
   índice e pode ser repetida pelo programa). */
alter procedure SETPARAMS (
    APELIDO varchar(8),
    USUARIO varchar(10),
    MODULO varchar(20),
    PARAMETRO varchar(20),
    ANO smallint,
    MES smallint,
    VALOR varchar(100))
as
begin
  if (APELIDO = '') then
    APELIDO = null;
  update PARAMETROS P set P.VALOR = :VALOR
   where ((:APELIDO is null and P.APELIDO is null) or P.APELIDO = :APELIDO)
     and P.USUARIO = :USUARIO
     and P.MODULO = :MODULO
     and P.PARAMETRO = :PARAMETRO
     and P.ANO = :ANO
     and P.MES = :MES;
  if (row_count = 0) then
    insert into PARAMETROS (APELIDO, USUARIO, MODULO, PARAMETRO, ANO, MES, VALOR)
    values (:APELIDO, :USUARIO, :MODULO, :PARAMETRO, :ANO, :MES, :VALOR);
  suspend;
end^

/* Lê a linha mais recente, e nunca falha por haver mais de uma */
alter procedure GETPARAMS (
    APELIDO varchar(8),
    USUARIO varchar(10),
    MODULO varchar(20),
    PARAMETRO varchar(20),
    ANO smallint,
    MES smallint)
returns (
    VALOR varchar(100))
as
begin
  if (APELIDO = '') then
    APELIDO = null;
  VALOR = null;
  select first 1 P.VALOR from PARAMETROS P
   where ((:APELIDO is null and P.APELIDO is null) or P.APELIDO = :APELIDO)
     and P.USUARIO = :USUARIO
     and P.MODULO = :MODULO
     and P.PARAMETRO = :PARAMETRO
     and P.ANO = :ANO
     and P.MES = :MES
   order by P.ID desc
    into :VALOR;
  suspend;
end^

update VERSAO set NUMERO = '1.02' where ID = 2^

set TERM ; ^

commit work;
